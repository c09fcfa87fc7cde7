# The two commands of the README: `make run` and `make test`.
.PHONY: setup build host run test bench clean

setup:
	@scripts/setup

build: setup
	scripts/data/build-fonts
	npx vite build

host: build
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build

run: host
	scripts/run

test: setup
	node scripts/test-all.mjs

bench: build
	@set -e; for b in bench/*/run; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

clean:
	rm -rf dist dist-harness build test-results

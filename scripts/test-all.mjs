// Runs every check in order, keeps going after a failure so one run shows everything,
// and ends with one line counting every test of every runner.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';

const results = 'test-results';
mkdirSync(results, { recursive: true });
let passed = 0;
let failed = 0;
const failures = [];

function run(label, cmd, args, env = {}) {
  console.log(`\n=== ${label}: ${[cmd, ...args].join(' ')}`);
  const started = Date.now();
  const r = spawnSync(cmd, args, { stdio: 'inherit', env: { ...process.env, ...env } });
  console.log(`=== ${label}: ${r.status === 0 ? 'ok' : 'FAILED'} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  return r.status === 0;
}

// Like run, beside other steps: the output is held and printed whole when the step ends.
function runBeside(label, cmd, args) {
  const started = Date.now();
  return new Promise((done) => {
    const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const output = [];
    child.stdout.on('data', (chunk) => output.push(chunk));
    child.stderr.on('data', (chunk) => output.push(chunk));
    const finish = (ok) => {
      console.log(`\n=== ${label}: ${[cmd, ...args].join(' ')}`);
      process.stdout.write(Buffer.concat(output));
      console.log(`=== ${label}: ${ok ? 'ok' : 'FAILED'} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      done(ok);
    };
    child.on('error', (error) => {
      output.push(Buffer.from(`${error.message}\n`));
      finish(false);
    });
    child.on('close', (code) => finish(code === 0));
  });
}

function count(label, ok) {
  if (ok) passed += 1;
  else {
    failed += 1;
    failures.push(label);
  }
}

function check(label, cmd, args) {
  count(label, run(label, cmd, args));
}

function vitestArgs(args, jsonFile) {
  return ['vitest', 'run', ...args, '--reporter=default', '--reporter=json', `--outputFile.json=${jsonFile}`];
}

function countVitest(label, ok, jsonFile) {
  if (!existsSync(jsonFile)) {
    failed += 1;
    failures.push(`${label} (no report)`);
    return;
  }
  const report = JSON.parse(readFileSync(jsonFile, 'utf8'));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
  // A suite that fails to load counts as a failure even when it declared no test.
  const brokenSuites = report.testResults.filter((s) => s.status === 'failed' && s.assertionResults.every((a) => a.status !== 'failed')).length;
  failed += brokenSuites;
  if (!ok && !report.numFailedTests && !brokenSuites) failed += 1;
  if (!ok || report.numFailedTests || brokenSuites) failures.push(label);
}

function vitest(label, args, jsonFile) {
  countVitest(label, run(label, 'npx', vitestArgs(args, jsonFile)), jsonFile);
}

function junitCounts(file) {
  const xml = readFileSync(file, 'utf8');
  const tests = Number(/<testsuite[^>]*\btests="(\d+)"/.exec(xml)?.[1] ?? 0);
  const bad = Number(/<testsuite[^>]*\bfailures="(\d+)"/.exec(xml)?.[1] ?? 0) + Number(/<testsuite[^>]*\berrors="(\d+)"/.exec(xml)?.[1] ?? 0);
  const failedNames = [...xml.matchAll(/<testcase name="([^"]+)"[^>]*status="fail"/g)].map((m) => m[1]);
  return { tests, bad, failedNames };
}

// A scenario of the real program that fails among others side by side is run once more alone:
// those that pass then are named, so that a scenario that needs the machine to itself is seen,
// and only one that fails alone too counts as failed.
function ctest(label, buildDir, extra = []) {
  const junit = `${results}/${label}.xml`;
  const ok = run(label, 'ctest', ['--test-dir', buildDir, '--output-on-failure', '--output-junit', `${process.cwd()}/${junit}`, ...extra]);
  if (!existsSync(junit)) {
    failed += 1;
    failures.push(`${label} (no report)`);
    return;
  }
  const first = junitCounts(junit);
  let bad = first.bad;
  if (!ok && bad) {
    const again = `${results}/${label}-again.xml`;
    const rerunOk = run(`${label} (failed ones again, alone)`, 'ctest', ['--test-dir', buildDir, '--rerun-failed', '--output-on-failure', '--output-junit', `${process.cwd()}/${again}`]);
    if (existsSync(again)) {
      const second = junitCounts(again);
      const recovered = first.failedNames.filter((n) => !second.failedNames.includes(n));
      if (recovered.length) console.log(`\n=== ${label}: failed beside others, passed alone: ${recovered.join(', ')}`);
      bad = second.bad;
      if (rerunOk && !bad) {
        passed += first.tests;
        return;
      }
    }
  }
  passed += first.tests - bad;
  failed += bad;
  if (!ok && !bad) failed += 1;
  if (bad || (!ok && !first.bad)) failures.push(label);
}

check('deps', 'node', ['scripts/check-deps.mjs']);
// The large fonts are generated (cached by their inputs), not committed; the page build serves them.
check('fonts', 'scripts/data/build-fonts', []);
// The host embeds the built page, so the page build comes first; then these four read only
// what exists and write nothing the others read, so they share the machine.
const built = run('build', 'npx', ['vite', 'build', '--logLevel', 'warn']);
count('build', built);
const unitReport = `${results}/unit.json`;
const [typechecked, linted, hostBuilt, unitOk] = await Promise.all([
  runBeside('typecheck', 'npx', ['tsc', '--noEmit', '-p', 'tsconfig.json']),
  runBeside('lint', 'npx', ['eslint', '--max-warnings=0', '.']),
  built
    ? runBeside('host build', 'bash', ['-c', 'cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && cmake --build build'])
    : false,
  runBeside('unit', 'npx', vitestArgs(['--passWithNoTests'], unitReport)),
]);
count('typecheck', typechecked);
count('lint', linted);
count('host build', hostBuilt);
countVitest('unit', unitOk, unitReport);
if (built) vitest('browser', ['-c', 'vitest.e2e.config.ts'], `${results}/browser.json`);

// Each host test has its own X server and window manager, and keeps about one and a half cores
// busy while it waits on windows, dialogs and files: two scenarios for every three cores.
const hostJobs = Math.max(1, Math.min(6, Math.floor((availableParallelism() * 2) / 3)));
if (hostBuilt) ctest('host', 'build', ['-j', String(hostJobs)]);

if (failures.length) console.log(`\nfailed steps: ${failures.join(', ')}`);
console.log(`\n${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

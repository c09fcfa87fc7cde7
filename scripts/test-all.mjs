// Runs every check in order, keeps going after a failure so one run shows everything,
// and ends with one line counting every test of every runner.
import { spawn } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, openSync, readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';

const results = 'test-results';
mkdirSync(results, { recursive: true });
let passed = 0;
let failed = 0;
const failures = [];

const seconds = (started) => ((Date.now() - started) / 1000).toFixed(1);

function run(label, cmd, args, env = {}) {
  console.log(`\n=== ${label}: ${[cmd, ...args].join(' ')}`);
  const started = Date.now();
  return new Promise((done) => {
    const child = spawn(cmd, args, { stdio: 'inherit', env: { ...process.env, ...env } });
    // A command that cannot start reports the error, then closes too.
    child.on('error', (error) => console.log(error.message));
    child.on('close', (code) => {
      console.log(`=== ${label}: ${code === 0 ? 'ok' : 'FAILED'} (${seconds(started)} s)`);
      done(code === 0);
    });
  });
}

// Steps beside the others, at the lowest priority, whose process groups go when this run ends.
const backgroundGroups = new Set();
process.on('exit', () => {
  for (const pid of backgroundGroups) {
    try {
      process.kill(-pid, 'SIGTERM');
    } catch {
      // ended already
    }
  }
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(130));

// A step at the lowest priority beside the others, its output kept in a file (a pipe left
// unread while another step runs would stall it) and printed whole by `report`. The kernel
// shares the processor between sessions before it weighs the processes of one, and the
// browser tests start a session for each browser, so the step gets a session of its own
// whose weight is the lowest too: otherwise it took a browser's share.
function background(label, cmd, args) {
  const log = `${results}/${label.replace(/\W+/g, '-')}.log`;
  const started = Date.now();
  const out = openSync(log, 'w');
  const done = new Promise((finish) => {
    const lowest = 'echo 19 > /proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"';
    const child = spawn('sh', ['-c', lowest, 'sh', cmd, ...args], { stdio: ['ignore', out, out], detached: true });
    if (child.pid) backgroundGroups.add(child.pid);
    child.on('exit', () => backgroundGroups.delete(child.pid));
    child.on('error', (error) => finish({ ok: false, error: error.message, took: seconds(started) }));
    child.on('close', (code) => finish({ ok: code === 0, took: seconds(started) }));
  }).finally(() => closeSync(out));
  return { label, cmd, args, log, done };
}

async function report(step) {
  const { ok, error, took } = await step.done;
  console.log(`\n=== ${step.label}: ${[step.cmd, ...step.args].join(' ')}`);
  process.stdout.write(readFileSync(step.log));
  if (error) console.log(error);
  console.log(`=== ${step.label}: ${ok ? 'ok' : 'FAILED'} (${took} s)`);
  return ok;
}

function count(label, ok) {
  if (ok) passed += 1;
  else {
    failed += 1;
    failures.push(label);
  }
}

async function check(label, cmd, args) {
  count(label, await run(label, cmd, args));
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

async function vitest(label, args, jsonFile) {
  countVitest(label, await run(label, 'npx', vitestArgs(args, jsonFile)), jsonFile);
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
async function ctest(label, buildDir, extra = []) {
  const junit = `${results}/${label}.xml`;
  const ok = await run(label, 'ctest', ['--test-dir', buildDir, '--output-on-failure', '--output-junit', `${process.cwd()}/${junit}`, ...extra]);
  if (!existsSync(junit)) {
    failed += 1;
    failures.push(`${label} (no report)`);
    return;
  }
  const first = junitCounts(junit);
  let bad = first.bad;
  if (!ok && bad) {
    const again = `${results}/${label}-again.xml`;
    const rerunOk = await run(`${label} (failed ones again, alone)`, 'ctest', ['--test-dir', buildDir, '--rerun-failed', '--output-on-failure', '--output-junit', `${process.cwd()}/${again}`]);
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

await check('deps', 'node', ['scripts/check-deps.mjs']);
// The large fonts are generated (cached by their inputs), not committed; the page build serves them.
await check('fonts', 'scripts/data/build-fonts', []);
// The host embeds the built page, so the page build comes first.
const built = await run('build', 'npx', ['vite', 'build', '--logLevel', 'warn']);
count('build', built);
// The host build, the typecheck and the lint read only what exists and write nothing the tests
// read: they run at the lowest priority beside the unit and browser tests, on the cores those
// leave idle (an eighth of the machine in the browser stage). The host build goes first, as the
// host stage waits for it.
const hostBuild = built
  ? background('host build', 'bash', ['-c', 'cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && cmake --build build'])
  : null;
const checks = (hostBuild?.done ?? Promise.resolve()).then(() => [
  background('typecheck', 'npx', ['tsc', '--noEmit', '-p', 'tsconfig.json']),
  background('lint', 'npx', ['eslint', '--max-warnings=0', '.']),
]);
await vitest('unit', ['--passWithNoTests'], `${results}/unit.json`);
if (built) await vitest('browser', ['-c', 'vitest.e2e.config.ts'], `${results}/browser.json`);
const hostBuilt = hostBuild ? await report(hostBuild) : false;
count('host build', hostBuilt);

// Each host test has its own X server and window manager, and keeps about one and a half cores
// busy while it waits on windows, dialogs and files: two scenarios for every three cores.
const hostJobs = Math.max(1, Math.min(6, Math.floor((availableParallelism() * 2) / 3)));
if (hostBuilt) await ctest('host', 'build', ['-j', String(hostJobs)]);
for (const step of await checks) count(step.label, await report(step));

if (failures.length) console.log(`\nfailed steps: ${failures.join(', ')}`);
console.log(`\n${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

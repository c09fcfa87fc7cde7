import { startStaticServer } from '../e2e/server.mjs';

const port = Number(process.argv[2] ?? 5173);
const server = await startStaticServer(new URL('../dist', import.meta.url).pathname, port);
console.log(`Brenvo is served at ${server.url}/ (Ctrl+C stops it)`);

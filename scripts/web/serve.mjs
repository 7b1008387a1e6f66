// A static file server for the browser build: node scripts/web/serve.mjs DIR [--host H] [--port P].
// Prints "serving http://H:P/" once it listens. Only for local play and the browser test.
// With --cert FILE --key FILE it serves HTTPS (what a phone needs for the offline copy and installing);
// --ca FILE also hands out that certificate at /swarmshot-ca.crt, for a phone to trust. --log prints
// "request PATH" for every request (the browser test checks that an offline page asks for nothing).
import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { readFileSync } from 'node:fs';
import { readFile, realpath } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const given = resolve(args[0] ?? '.');
let root = given;
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));
const cert = option('--cert', null), key = option('--key', null), ca = option('--ca', null);
const tls = cert && key ? { cert: readFileSync(cert), key: readFileSync(key) } : null;
const caBody = ca ? readFileSync(ca) : null;
const logRequests = args.includes('--log');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const handler = async (req, res) => {
  if (logRequests) console.log(`request ${req.url}`);
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (caBody && path === '/swarmshot-ca.crt') {
    res.writeHead(200, { 'Content-Type': 'application/x-x509-ca-cert', 'Cache-Control': 'no-store' }).end(caBody);
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const asked = normalize(join(root, path));
  // Inside the served folder only: a sibling whose name starts with the folder's does not count, and a
  // link is followed before the test, so one that leads outside the folder is refused too.
  const inside = (p) => p === root || p.startsWith(root + sep);
  if (!inside(asked)) {
    res.writeHead(403).end();
    return;
  }
  let file;
  try {
    file = await realpath(asked);
  } catch {
    res.writeHead(404).end('not found');
    return;
  }
  if (!inside(file)) {
    res.writeHead(403).end();
    return;
  }
  try {
    const body = await readFile(file);
    // No caching: a rebuilt game is what the next load gets.
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(body);
  } catch {
    res.writeHead(404).end('not found');
  }
};
const server = tls ? createHttpsServer(tls, handler) : createHttpServer(handler);
// The folder itself by its real path, so that a link inside it is judged by where it really leads.
root = await realpath(given);
server.listen(port, host, () => {
  const { port: actual } = server.address();
  console.log(`serving ${tls ? 'https' : 'http'}://${host}:${actual}/`);
});

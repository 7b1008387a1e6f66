// Writes the service worker of a browser build with the build's hash and the files it keeps offline:
//   node scripts/web/stamp-worker.mjs TEMPLATE DIR FILE...   writes DIR/sw.js from TEMPLATE (web/sw.js)
//   node scripts/web/stamp-worker.mjs --check DIR            exit 1 unless DIR/sw.js carries the hash of
//                                                            the files beside it as they are now
// FILE names are relative to DIR. The hash covers each file's name and content, so any change to the
// page, the game or its content makes a new worker with a new cache name.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { join } from 'node:path';

function BuildHash(dir, files) {
  const all = createHash('sha256');
  for (const file of files) {
    all.update(file + '\0');
    all.update(createHash('sha256').update(readFileSync(join(dir, file))).digest());
  }
  return all.digest('hex').slice(0, 16);
}

const args = process.argv.slice(2);
if (args[0] === '--check') {
  const worker = readFileSync(join(args[1], 'sw.js'), 'utf8');
  const build = /^const BUILD = '([0-9a-f]+)';$/m.exec(worker)?.[1];
  const files = JSON.parse(/^const FILES = (\[.*\]);$/m.exec(worker)?.[1] ?? 'null');
  const now = files && BuildHash(args[1], files);
  if (!build || build !== now) {
    console.error(`stamp-worker: ${args[1]}/sw.js is for build ${build}, the files are build ${now}`);
    process.exit(1);
  }
  console.log(`stamp-worker: ${args[1]}/sw.js is build ${build} (${files.length} files)`);
} else {
  const [template, dir, ...files] = args;
  if (!template || !dir || !files.length) {
    console.error('usage: node scripts/web/stamp-worker.mjs TEMPLATE DIR FILE... | --check DIR');
    process.exit(2);
  }
  const text = readFileSync(template, 'utf8')
    .replace("'@BUILD@'", `'${BuildHash(dir, files)}'`)
    .replace('@FILES@', JSON.stringify(files));
  // Written whole or not at all: a server may hand the worker out while the build runs.
  writeFileSync(join(dir, 'sw.js.new'), text);
  renameSync(join(dir, 'sw.js.new'), join(dir, 'sw.js'));
}

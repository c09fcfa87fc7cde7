// No import circle may run through two folders of the page: a lower folder reaches an upper one
// only through a link the upper one fills in. Type-only imports count too.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';

type ImportGraph = ReadonlyMap<string, readonly string[]>;

const WEB = dirname(fileURLToPath(import.meta.url));

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** Every source file under web/ (tests left out) with the files it imports, as paths from web/. */
function readImportGraph(): Map<string, string[]> {
  const files = sourceFiles(WEB).map((path) => relative(WEB, path).split('\\').join('/'));
  const known = new Set(files);
  const resolveImport = (from: string, specifier: string): string | null => {
    if (!specifier.startsWith('.')) return null;
    const base = relative(
      WEB,
      resolve(WEB, dirname(from), specifier.replace(/\?.*$/, '').replace(/\.js$/, '')),
    )
      .split('\\')
      .join('/');
    return (
      [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`, `${base}/index.tsx`].find((c) =>
        known.has(c),
      ) ?? null
    );
  };
  return new Map(
    files.map((file) => {
      const { importedFiles } = ts.preProcessFile(readFileSync(join(WEB, file), 'utf8'), true, true);
      const targets = importedFiles.map((f) => resolveImport(file, f.fileName)).filter((t) => t !== null);
      return [file, [...new Set(targets)]];
    }),
  );
}

/** The folder right under web/ that holds a file; files at the top share the name '.'. */
function folderOf(file: string): string {
  const slash = file.indexOf('/');
  return slash < 0 ? '.' : file.slice(0, slash);
}

/** Groups of files that all reach each other through imports (Tarjan), iteratively. */
function stronglyConnected(graph: ImportGraph): string[][] {
  const index = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const groups: string[][] = [];
  let next = 0;
  for (const root of graph.keys()) {
    if (index.has(root)) continue;
    const walk: { file: string; edge: number }[] = [{ file: root, edge: 0 }];
    index.set(root, next);
    low.set(root, next++);
    stack.push(root);
    onStack.add(root);
    while (walk.length > 0) {
      const top = walk[walk.length - 1];
      const targets = graph.get(top.file) ?? [];
      if (top.edge < targets.length) {
        const target = targets[top.edge++];
        if (!index.has(target)) {
          index.set(target, next);
          low.set(target, next++);
          stack.push(target);
          onStack.add(target);
          walk.push({ file: target, edge: 0 });
        } else if (onStack.has(target)) {
          low.set(top.file, Math.min(low.get(top.file)!, index.get(target)!));
        }
        continue;
      }
      walk.pop();
      if (walk.length > 0) {
        const parent = walk[walk.length - 1].file;
        low.set(parent, Math.min(low.get(parent)!, low.get(top.file)!));
      }
      if (low.get(top.file) === index.get(top.file)) {
        const group: string[] = [];
        let member: string;
        do {
          member = stack.pop()!;
          onStack.delete(member);
          group.push(member);
        } while (member !== top.file);
        groups.push(group);
      }
    }
  }
  return groups;
}

/** The shortest import path from one file to another, staying inside the group. */
function shortestPath(graph: ImportGraph, from: string, to: string, group: ReadonlySet<string>): string[] {
  const cameFrom = new Map<string, string | null>([[from, null]]);
  const queue = [from];
  for (let i = 0; i < queue.length && !cameFrom.has(to); i++) {
    for (const target of graph.get(queue[i]) ?? []) {
      if (!group.has(target) || cameFrom.has(target)) continue;
      cameFrom.set(target, queue[i]);
      queue.push(target);
    }
  }
  const path: string[] = [];
  for (let at: string | null | undefined = to; at != null; at = cameFrom.get(at)) path.unshift(at);
  return path;
}

/**
 * The import circles that cross a folder boundary, each as `a → b → … → a`: within every group
 * of files that reach each other, for each pair of folders one import crosses between, the
 * shortest circle through such an import.
 */
function crossFolderCycles(graph: ImportGraph): string[] {
  const cycles = new Set<string>();
  for (const group of stronglyConnected(graph)) {
    if (new Set(group.map(folderOf)).size < 2) continue;
    const members = new Set(group);
    const shortestByCrossing = new Map<string, string[]>();
    for (const file of group) {
      for (const target of graph.get(file) ?? []) {
        if (!members.has(target) || folderOf(target) === folderOf(file)) continue;
        const loop = [file, ...shortestPath(graph, target, file, members).slice(0, -1)];
        const crossing = `${folderOf(file)} ${folderOf(target)}`;
        const known = shortestByCrossing.get(crossing);
        if (!known || loop.length < known.length) shortestByCrossing.set(crossing, loop);
      }
    }
    for (const loop of shortestByCrossing.values()) {
      // A circle found from two crossings is written the same way: from its first file by name.
      const start = loop.indexOf([...loop].sort()[0]);
      const turned = [...loop.slice(start), ...loop.slice(0, start)];
      cycles.add([...turned, turned[0]].map((f) => `web/${f}`).join(' → '));
    }
  }
  return [...cycles].sort();
}

describe('crossFolderCycles', () => {
  it.each([
    { name: 'one way across folders', edges: [['a/x.ts', 'b/y.ts']], cycles: [] },
    {
      name: 'a circle inside one folder',
      edges: [
        ['a/x.ts', 'a/y.ts'],
        ['a/y.ts', 'a/x.ts'],
      ],
      cycles: [],
    },
    {
      name: 'a circle through two folders',
      edges: [
        ['b/y.ts', 'b/z.ts'],
        ['b/z.ts', 'a/x.ts'],
        ['a/x.ts', 'b/y.ts'],
      ],
      cycles: ['web/a/x.ts → web/b/y.ts → web/b/z.ts → web/a/x.ts'],
    },
    {
      name: 'two circles sharing a file',
      edges: [
        ['a/x.ts', 'b/y.ts'],
        ['b/y.ts', 'a/x.ts'],
        ['a/x.ts', 'c/z.ts'],
        ['c/z.ts', 'a/x.ts'],
      ],
      cycles: ['web/a/x.ts → web/b/y.ts → web/a/x.ts', 'web/a/x.ts → web/c/z.ts → web/a/x.ts'],
    },
    {
      name: 'the page entry in a circle',
      edges: [
        ['main.tsx', 'a/x.ts'],
        ['a/x.ts', 'main.tsx'],
      ],
      cycles: ['web/a/x.ts → web/main.tsx → web/a/x.ts'],
    },
  ])('$name', ({ edges, cycles }) => {
    const graph = new Map<string, string[]>();
    for (const [from, to] of edges) {
      graph.set(from, [...(graph.get(from) ?? []), to]);
      if (!graph.has(to)) graph.set(to, []);
    }
    expect(crossFolderCycles(graph)).toEqual(cycles);
  });
});

describe('imports of the page', () => {
  const graph = readImportGraph();

  it('reads the imports it checks', () => {
    expect(graph.get('viewport/EditorViewport.ts')).toContain('state/objectStore.ts');
    expect(graph.get('frame/dialogs/snackbar.tsx')).toContain('state/links.ts');
    expect(graph.get('viewport/meshRegistry.ts')).toContain('state/links.ts');
  });

  it('runs no import circle through two folders', () => {
    expect(crossFolderCycles(graph)).toEqual([]);
  });
});

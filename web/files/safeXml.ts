// The one XML reader of the page, for the previous generation's set and design files. A document
// type declaration is refused before parsing, so no entity is ever expanded or fetched; a document
// nested deeper than any real file is refused before anything walks it.

export class XmlReadError extends Error {}

const DECLARATION = /<!(DOCTYPE|ENTITY)/i;

/** Deeper than any file of ours; walkers below may recurse without fear. */
export const MAX_XML_DEPTH = 64;

/** The failure text alone, or built from the parser's own message. */
export type XmlFailure = string | ((reason: string) => string);

const failureText = (failure: XmlFailure, reason: string): string =>
  typeof failure === 'string' ? failure : failure(reason);

/** An element `bound` levels below the root, found by the selector engine instead of a script walk. */
const tooDeepSelector = (bound: number): string => ':scope' + ' > *'.repeat(bound);

/**
 * The parser's error element, or a nesting past the bound. A document without an error element
 * needs only the depth test, which the selector engine answers many times faster than a walk.
 */
function findFault(root: Element, bound: number): { parserError: Element } | { tooDeep: true } | null {
  // Both look-ups: some DOMs answer the namespaced one only for namespaced elements.
  const errorElement =
    root.localName === 'parsererror' ||
    root.getElementsByTagName('parsererror')[0] ||
    root.getElementsByTagNameNS('*', 'parsererror')[0];
  if (!errorElement)
    return root.querySelector(tooDeepSelector(bound)) ? { tooDeep: true } : null;
  return walkForFault(root, bound);
}

/** One walk without recursion: whichever of the two faults comes first in document order. */
function walkForFault(root: Element, bound: number): { parserError: Element } | { tooDeep: true } | null {
  let depth = 1;
  let node: Element | null = root;
  while (node) {
    if (node.localName === 'parsererror') return { parserError: node };
    const child: Element | null = node.firstElementChild;
    if (child) {
      depth += 1;
      if (depth > bound) return { tooDeep: true };
      node = child;
      continue;
    }
    while (node !== root && node && !node.nextElementSibling) {
      node = node.parentElement;
      depth -= 1;
    }
    if (!node || node === root) return null;
    node = node.nextElementSibling;
  }
  return null;
}

/** The parser's own sentence: Chromium wraps it in a heading and a trailer, kept out here. */
function parserMessage(error: Element): string {
  const detail = error.getElementsByTagName('div')[0] ?? error;
  return (detail.textContent ?? '').replace(/\s+/g, ' ').trim() || 'parsererror';
}

/** The parsed document; throws `XmlReadError` for a declaration, bad XML or excessive nesting. */
export function parseXmlDocument(text: string, failure: XmlFailure): Document {
  if (DECLARATION.test(text)) throw new XmlReadError(failureText(failure, 'DOCTYPE is not allowed'));
  let doc: Document;
  try {
    doc = new DOMParser().parseFromString(text, 'application/xml');
  } catch (error) {
    throw new XmlReadError(failureText(failure, error instanceof Error ? error.message : String(error)));
  }
  const root = doc.documentElement;
  if (!root) throw new XmlReadError(failureText(failure, 'no root element'));
  const fault = findFault(root, MAX_XML_DEPTH);
  if (fault && 'parserError' in fault)
    throw new XmlReadError(failureText(failure, parserMessage(fault.parserError)));
  if (fault) throw new XmlReadError(failureText(failure, `nesting deeper than ${MAX_XML_DEPTH} levels`));
  return doc;
}

/** Direct children of an element with this tag name, in document order. */
export function childElements(parent: Element, name?: string): Element[] {
  const out: Element[] = [];
  for (let node = parent.firstElementChild; node; node = node.nextElementSibling)
    if (name === undefined || node.tagName === name) out.push(node);
  return out;
}

export function childText(parent: Element, name: string): string {
  return childElements(parent, name)[0]?.textContent?.trim() ?? '';
}

// The one XML reader of the page, for the previous generation's set and design files. A document
// type declaration is refused before parsing, so no entity is ever expanded or fetched.

export class XmlReadError extends Error {}

const DECLARATION = /<!(DOCTYPE|ENTITY)/i;

/** The parsed document; throws `XmlReadError` for a declaration or a document that does not parse. */
export function parseXmlDocument(text: string, failureText: string): Document {
  if (DECLARATION.test(text)) throw new XmlReadError(failureText);
  let doc: Document;
  try {
    doc = new DOMParser().parseFromString(text, 'application/xml');
  } catch {
    throw new XmlReadError(failureText);
  }
  if (doc.getElementsByTagName('parsererror').length > 0) throw new XmlReadError(failureText);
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

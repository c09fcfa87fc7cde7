export function NewsPanel() {
  return null;
}

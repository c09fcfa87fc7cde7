// File names made from titles the user typed: nothing in them may reach outside the chosen folder.

// Control characters and the characters file systems refuse.
// eslint-disable-next-line no-control-regex
const UNSAFE_FILE_CHARACTERS = /[\u0000-\u001f\u007f/\\:*?"<>|]/g;

export function sanitizeFileName(text: string, fallback: string): string {
  const cleaned = text.replace(UNSAFE_FILE_CHARACTERS, '_').replace(/^[\s.]+|[\s.]+$/g, '');
  return cleaned === '' ? fallback : cleaned;
}

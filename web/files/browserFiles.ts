// What the page does outside the desktop host: file inputs, downloads and the browser clipboard.

/** A file the user picks through a temporary file input, or null when the picker is cancelled. */
export function pickBrowserFile(accept: string[]): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept.join(',');
    input.style.display = 'none';
    const finish = (file: File | null) => {
      input.remove();
      resolve(file);
    };
    input.addEventListener('change', () => finish(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => finish(null), { once: true });
    document.body.appendChild(input);
    input.click();
  });
}

/** Offers bytes as a download named `fileName`; the address is released `revokeAfterMs` later. */
export function downloadBytes(
  bytes: Uint8Array | string,
  fileName: string,
  mimeType: string,
  revokeAfterMs = 30_000,
): void {
  const part: BlobPart = typeof bytes === 'string' ? bytes : new Uint8Array(bytes);
  const url = URL.createObjectURL(new Blob([part], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Give the browser time to start the download before the address goes away.
  setTimeout(() => URL.revokeObjectURL(url), revokeAfterMs);
}

export async function writeBrowserClipboardText(text: string): Promise<void> {
  await navigator.clipboard.writeText(text);
}

export async function readBrowserClipboardText(): Promise<string> {
  return navigator.clipboard.readText();
}

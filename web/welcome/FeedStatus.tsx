/** The loading, error or empty text of a feed tab. */
export function FeedStatus({ text, hint, testId }: { text: string; hint?: string; testId?: string }) {
  return (
    <div className="flex flex-col flex-1 items-center justify-center gap-1 p-6 text-center" data-testid={testId}>
      <p className="m-0 text-[13px] text-fg-secondary">{text}</p>
      {hint && <p className="m-0 text-[12px] text-fg-secondary">{hint}</p>}
    </div>
  );
}

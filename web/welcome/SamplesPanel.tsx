export function SamplesPanel(_props: { onActionStarted: () => void }) {
  return null;
}

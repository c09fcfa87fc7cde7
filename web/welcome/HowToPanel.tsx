export function HowToPanel() {
  return null;
}

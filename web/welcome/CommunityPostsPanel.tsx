export function CommunityPostsPanel(_props: { onActionStarted: () => void }) {
  return null;
}

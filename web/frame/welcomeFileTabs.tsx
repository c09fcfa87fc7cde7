// The welcome screen's recent-files and backups tabs with the flows they open designs through.
import { BackupPanel } from '../files/BackupPanel';
import { RecentFilesPanel } from '../files/RecentFilesPanel';
import { MenuActionId } from './menuActionIds';
import { runMenuAction } from './menuController';
import { handleOpenBackup, openProjectFromPath } from './saveFlows';

export function RecentFilesTab({ onClose }: { onClose: () => void }) {
  return (
    <RecentFilesPanel
      onClose={onClose}
      onOpenPath={(path) => void openProjectFromPath(path)}
      onNewProject={() => void runMenuAction(MenuActionId.New)}
      onOpenOther={() => void runMenuAction(MenuActionId.Open)}
    />
  );
}

export function BackupTab({ onClose }: { onClose: () => void }) {
  return <BackupPanel onClose={onClose} onOpenBackup={(path) => void handleOpenBackup(path)} />;
}

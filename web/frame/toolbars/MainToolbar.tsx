import { mdiDockRight } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { CutListPdfPreviewDialogHost } from '../../cutlist/pdf/CutListPdfPreviewDialog';
import { useAppModeStore } from '../../state/appModeStore';
import { OverflowToolbar } from '../components/OverflowToolbar';
import { usePanelLayoutStore } from '../panelLayoutStore';
import { useCutListSections } from './cutListSections';
import { useDesignSections } from './designSections';
import { ToolButton } from './ToolButton';

function RightPanelToggle() {
  const { t } = useTranslation();
  const open = usePanelLayoutStore((s) => s.rightPanelOpen);
  return (
    <ToolButton
      icon={mdiDockRight}
      label={t('view.rightPanel')}
      tooltip={t(open ? 'view.rightPanelCloseTip' : 'view.rightPanelOpenTip')}
      active={open}
      expanded={open}
      testId="toggle-right-panel"
      onClick={() => usePanelLayoutStore.getState().toggleRightPanelOpen()}
    />
  );
}

function DesignBar() {
  return <OverflowToolbar sections={useDesignSections()} fixedTail={<RightPanelToggle />} />;
}

function CutListBar() {
  return <OverflowToolbar sections={useCutListSections()} fixedTail={<RightPanelToggle />} />;
}

/** The main toolbar of the design and cut-list modes; the cut-list PDF dialog sits beside it. */
export function MainToolbar() {
  const cutlist = useAppModeStore((s) => s.appMode === 'cutlist');
  return (
    <>
      <div
        className="flex items-center shrink-0 h-[3rem] px-[0.5rem] bg-bg-toolbar border-b border-border"
        role="toolbar"
        data-testid="main-toolbar"
      >
        {cutlist ? <CutListBar /> : <DesignBar />}
      </div>
      <CutListPdfPreviewDialogHost />
    </>
  );
}

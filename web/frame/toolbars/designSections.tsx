import {
  mdiAngleAcute,
  mdiArrowCollapseDown,
  mdiArrowDownBold,
  mdiCameraOutline,
  mdiCommentTextOutline,
  mdiContentCopy,
  mdiContentCut,
  mdiContentPaste,
  mdiContentSaveOutline,
  mdiEyeOffOutline,
  mdiEyeOutline,
  mdiEyeSettingsOutline,
  mdiFormatAlignMiddle,
  mdiFormatText,
  mdiGroup,
  mdiImageFilterCenterFocus,
  mdiImageOutline,
  mdiRedo,
  mdiRotateLeft,
  mdiRuler,
  mdiScrewFlatTop,
  mdiSetAll,
  mdiSetCenter,
  mdiSetLeft,
  mdiSetSplit,
  mdiTapeMeasure,
  mdiUndo,
  mdiUngroup,
} from '@mdi/js';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useEditorStore, type ToolMode } from '../../state/editorStore';
import { useHistoryStore } from '../../state/historyStore';
import { useObjectStore } from '../../state/objectStore';
import { EditorViewport } from '../../viewport/EditorViewport';
import { useCaptureModeStore } from '../captureModeStore';
import { Icon } from '../components/Icon';
import type { OverflowSection } from '../components/OverflowToolbar';
import { SplitToolButton, type SplitToolItem } from '../components/SplitToolButton';
import { ToolbarSection } from '../components/toolbarDensity';
import { MenuActionId, type MenuActionIdValue } from '../menuActionIds';
import { runMenuAction } from '../menuController';
import { usePanelLayoutStore } from '../panelLayoutStore';
import { dropOnFloor, hasDropOnFloor, updateTransformMode } from './editorCalls';
import { pickPicture, pictureChosen } from './pictureLoading';
import { useSelectionFacts } from './selectionFacts';
import { ToolButton } from './ToolButton';

const run = (id: MenuActionIdValue) => () => void runMenuAction(id);

function chooseTool(mode: ToolMode): void {
  useEditorStore.getState().setToolMode(mode);
  updateTransformMode();
}

const ADD_ITEMS: readonly { key: ToolMode; name: string; icon: string; shortcut?: string }[] = [
  { key: 'addDimension', name: 'dimension', icon: mdiRuler, shortcut: 'D' },
  { key: 'addProtractor', name: 'protractor', icon: mdiAngleAcute, shortcut: 'P' },
  { key: 'addScrew', name: 'screw', icon: mdiScrewFlatTop, shortcut: 'W' },
  { key: 'addComment', name: 'comment', icon: mdiCommentTextOutline, shortcut: 'C' },
  { key: 'addPicture', name: 'picture', icon: mdiImageOutline },
  { key: 'addTextBoard', name: 'textBoard', icon: mdiFormatText, shortcut: 'T' },
];

function AddButton() {
  const { t } = useTranslation();
  const toolMode = useEditorStore((s) => s.toolMode);
  const input = useRef<HTMLInputElement>(null);
  const items: SplitToolItem[] = ADD_ITEMS.map((item) => ({
    key: item.key,
    label: t(`toolbar.add.${item.name}`),
    tooltip: t(`toolbar.add.${item.name}Tip`),
    icon: <Icon path={item.icon} size="18px" />,
    shortcut: item.shortcut,
    onSelect: item.key === 'addPicture' ? () => pickPicture(input.current) : () => chooseTool(item.key),
  }));
  return (
    <>
      <SplitToolButton items={items} defaultKey="addDimension" activeKey={toolMode} />
      <input
        ref={input}
        type="file"
        accept="image/*"
        className="hidden"
        tabIndex={-1}
        aria-hidden
        data-testid="picture-input"
        onChange={(event) => void pictureChosen(event.target.files?.[0])}
      />
    </>
  );
}

function ViewToggles() {
  const { t } = useTranslation();
  const viewOpen = usePanelLayoutStore((s) => s.viewToolbarOpen);
  const alignOpen = usePanelLayoutStore((s) => s.alignOpen);
  return (
    <>
      <ToolButton
        icon={mdiEyeSettingsOutline}
        label={t('view.viewToolbar')}
        tooltip={t(viewOpen ? 'view.viewToolbarCloseTip' : 'view.viewToolbarOpenTip')}
        active={viewOpen}
        expanded={viewOpen}
        testId="toggle-view-toolbar"
        onClick={() => usePanelLayoutStore.getState().toggleViewToolbarOpen()}
      />
      <ToolButton
        icon={mdiFormatAlignMiddle}
        label={t('view.align')}
        tooltip={t(alignOpen ? 'view.alignCloseTip' : 'view.alignOpenTip')}
        active={alignOpen}
        expanded={alignOpen}
        controls="view-toolbar-align-section"
        testId="toggle-align"
        onClick={() => usePanelLayoutStore.getState().toggleAlignOpen()}
      />
    </>
  );
}

/** The design mode's sections, in display order, with their priorities. */
export function useDesignSections(): OverflowSection[] {
  const { t } = useTranslation();
  const canUndo = useHistoryStore((s) => s.undoStack.length > 0);
  const canRedo = useHistoryStore((s) => s.redoStack.length > 0);
  const facts = useSelectionFacts();
  const captureActive = useCaptureModeStore((s) => s.active);
  const measuring = useEditorStore((s) => s.toolMode === 'measureDistance');
  const none = facts.selectedCount === 0;
  const mergeOff = facts.mergeableSelectedCount < 2;
  const tip = (key: string) => ({ label: t(key), tooltip: t(`${key}Tip`) });
  const group = (key: string) => t(key);

  return [
    {
      key: 'save',
      priority: 100,
      content: <ToolButton icon={mdiContentSaveOutline} {...tip('toolbar.save')} onClick={run(MenuActionId.Save)} />,
    },
    {
      key: 'history',
      priority: 95,
      content: (
        <>
          <ToolButton icon={mdiUndo} {...tip('toolbar.undo')} disabled={!canUndo} onClick={() => EditorViewport.getInstance().performUndo()} />
          <ToolButton icon={mdiRedo} {...tip('toolbar.redo')} disabled={!canRedo} onClick={() => EditorViewport.getInstance().performRedo()} />
        </>
      ),
    },
    {
      key: 'clipboard',
      priority: 90,
      content: (
        <>
          <ToolButton icon={mdiContentCut} {...tip('toolbar.cut')} disabled={none} onClick={run(MenuActionId.Cut)} />
          <ToolButton icon={mdiContentCopy} {...tip('toolbar.copy')} disabled={none} onClick={run(MenuActionId.Copy)} />
          <ToolButton icon={mdiContentPaste} {...tip('toolbar.paste')} onClick={run(MenuActionId.Paste)} />
        </>
      ),
    },
    {
      key: 'add',
      priority: 80,
      content: (
        <ToolbarSection label={group('toolbar.group.add')}>
          <AddButton />
        </ToolbarSection>
      ),
    },
    {
      key: 'group',
      priority: 60,
      content: (
        <>
          <ToolButton
            icon={mdiGroup}
            label={t('toolbar.group_')}
            tooltip={t('toolbar.groupTip')}
            disabled={facts.selectedCount < 2}
            onClick={() => void useObjectStore.getState().groupSelected()}
          />
          <ToolButton
            icon={mdiUngroup}
            {...tip('toolbar.ungroup')}
            disabled={!facts.anySelectedGrouped}
            onClick={() => useObjectStore.getState().ungroupSelected()}
          />
        </>
      ),
    },
    {
      key: 'visibility',
      priority: 55,
      content: (
        <>
          <ToolButton icon={mdiEyeOffOutline} {...tip('toolbar.hide')} disabled={none} onClick={run(MenuActionId.HideSelected)} />
          <ToolButton icon={mdiEyeOutline} {...tip('toolbar.showAll')} disabled={!facts.anyHidden} onClick={run(MenuActionId.ShowAll)} />
          <ToolButton icon={mdiImageFilterCenterFocus} {...tip('toolbar.focusSelection')} disabled={none} onClick={run(MenuActionId.FocusSelection)} />
          <ToolButton icon={mdiRotateLeft} {...tip('toolbar.resetRotation')} disabled={none} onClick={run(MenuActionId.ResetRotation)} />
        </>
      ),
    },
    {
      key: 'boolean',
      priority: 50,
      content: (
        <>
          <ToolButton icon={mdiSetAll} {...tip('toolbar.boolean.union')} disabled={mergeOff} onClick={run(MenuActionId.MergeUnion)} />
          <ToolButton icon={mdiSetLeft} {...tip('toolbar.boolean.difference')} disabled={mergeOff} onClick={run(MenuActionId.MergeDifference)} />
          <ToolButton icon={mdiSetCenter} {...tip('toolbar.boolean.intersection')} disabled={mergeOff} onClick={run(MenuActionId.MergeIntersection)} />
          <ToolButton icon={mdiSetSplit} {...tip('toolbar.boolean.unmerge')} disabled={!facts.anySelectedMerged} onClick={run(MenuActionId.Unmerge)} />
        </>
      ),
    },
    {
      key: 'specialMove',
      priority: 30,
      content: (
        <ToolbarSection label={group('view.specialMove')}>
          <ToolButton
            icon={mdiArrowCollapseDown}
            {...tip('view.placeOnFloor')}
            disabled={none}
            onClick={() => void useObjectStore.getState().placeOnFloor()}
          />
          <ToolButton icon={mdiArrowDownBold} {...tip('view.dropOnFloor')} disabled={none || !hasDropOnFloor()} onClick={dropOnFloor} />
        </ToolbarSection>
      ),
    },
    { key: 'viewToggles', priority: 20, content: <ViewToggles /> },
    {
      key: 'capture',
      priority: 15,
      content: (
        <ToolButton
          icon={mdiCameraOutline}
          {...tip('toolbar.capture')}
          active={captureActive}
          onClick={() => {
            const capture = useCaptureModeStore.getState();
            if (capture.active) capture.end();
            else capture.begin();
          }}
        />
      ),
    },
    {
      key: 'measure',
      priority: 10,
      content: (
        <ToolButton icon={mdiTapeMeasure} {...tip('toolbar.measure')} active={measuring} onClick={() => chooseTool('measureDistance')} />
      ),
    },
  ];
}

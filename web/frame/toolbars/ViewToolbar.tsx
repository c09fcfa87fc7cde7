import { mdiAxisArrow, mdiEarth, mdiWalk } from '@mdi/js';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useAnnotationTextSizeStore } from '../../state/annotationTextSizeStore';
import { useAppModeStore } from '../../state/appModeStore';
import { PERSPECTIVE_FOV_DEG, useEditorStore, type DrawMode } from '../../state/editorStore';
import { useSettingsStore } from '../../state/settingsStore';
import { useWalkthroughStore } from '../../state/walkthroughStore';
import { Button } from '../components/Button';
import { Icon } from '../components/Icon';
import { SegmentedControl } from '../components/SegmentedControl';
import { ToolbarDensityProvider } from '../components/toolbarDensity';
import { Tooltip } from '../components/Tooltip';
import * as view from '../menus/viewActions';
import { usePanelLayoutStore } from '../panelLayoutStore';
import { AlignBar } from './AlignBar';

const DRAW_MODES: readonly DrawMode[] = ['faceAndEdge', 'faceAndEdgeAll', 'faceOnly', 'edgeOnly'];

function Rule() {
  return <span className="shrink-0 w-px h-[1.25rem] bg-border" aria-hidden />;
}

function Toggle(props: { label: string; on: boolean; tip?: string; icon?: ReactNode; disabled?: boolean; onClick: () => void }) {
  const button = (
    <Button variant="ghost" size="sm" active={props.on} aria-pressed={props.on} disabled={props.disabled} onClick={props.onClick}>
      {props.icon}
      {props.label}
    </Button>
  );
  return props.tip ? (
    <Tooltip content={props.tip} placement="bottom">
      {button}
    </Tooltip>
  ) : (
    button
  );
}

function DisplayBar() {
  const { t } = useTranslation();
  const drawMode = useEditorStore((s) => s.drawMode);
  const shadow = useEditorStore((s) => s.showShadow);
  const floor = useEditorStore((s) => s.showFloor);
  const perspective = useEditorStore((s) => s.perspectiveStrength);
  const coordSpace = useEditorStore((s) => s.coordSpace);
  const outline = useSettingsStore((s) => s.outlineEnabled);
  const textSize = useAnnotationTextSizeStore((s) => s.textSize);
  const walking = useWalkthroughStore((s) => s.active);
  const design = useAppModeStore((s) => s.appMode === 'design');
  return (
    <div className="flex items-center gap-3 h-full px-2 whitespace-nowrap">
      <span className="text-[12px] font-bold">{t('view.barLabel.display')}</span>
      <SegmentedControl
        label={t('view.style')}
        value={drawMode}
        onChange={view.setViewDrawMode}
        options={DRAW_MODES.map((value) => ({ value, label: t(`view.drawMode.${value}`) }))}
      />
      <Rule />
      <Toggle label={t('view.shadow')} on={shadow} onClick={view.toggleViewShadow} />
      <Toggle label={t('view.floor')} on={floor} onClick={view.toggleViewFloor} />
      <Toggle label={t('view.outline')} tip={t('view.outlineTip')} on={outline} onClick={view.toggleViewOutline} />
      <Rule />
      <SegmentedControl
        label={t('view.perspective')}
        value={perspective}
        onChange={view.setViewPerspective}
        options={(['weak', 'medium', 'strong'] as const).map((value) => ({
          value,
          label: t(`view.perspectiveLabel.${value}`),
          tooltip: t(`view.perspectiveTip.${value}`, { fov: PERSPECTIVE_FOV_DEG[value] }),
        }))}
      />
      <Rule />
      <SegmentedControl
        label={t('view.textSize')}
        value={textSize}
        onChange={view.setViewTextSize}
        options={(['small', 'medium', 'large'] as const).map((value) => ({
          value,
          label: t(`view.textSizeLabel.${value}`),
          tooltip: t(`view.textSizeTip.${value}`),
        }))}
      />
      <Rule />
      <SegmentedControl
        label={t('toolbar.group.coord')}
        value={coordSpace}
        onChange={view.setViewCoordSpace}
        options={(['world', 'local'] as const).map((value) => ({
          value,
          label: t(`toolbar.coord.${value}`),
          icon: <Icon path={value === 'world' ? mdiEarth : mdiAxisArrow} size="14px" />,
          tooltip: t(`toolbar.coord.${value}Tip`),
        }))}
      />
      <Rule />
      <Toggle
        label={t('view.walkthrough')}
        tip={t('view.walkthroughTip')}
        icon={<Icon path={mdiWalk} size="14px" />}
        on={walking}
        disabled={!design}
        onClick={view.toggleViewWalkthrough}
      />
    </div>
  );
}

/** A bar that opens and closes by animating its row; closed, it is out of reach. */
function Collapsible({ open, id, testId, children }: { open: boolean; id?: string; testId: string; children: ReactNode }) {
  return (
    <div
      className="grid transition-[grid-template-rows] duration-200 ease-out"
      style={{ gridTemplateRows: open ? '1fr' : '0fr' }}
      aria-hidden={!open}
      inert={!open}
      id={id}
      data-testid={testId}
      data-open={open}
    >
      <div className="min-h-0 overflow-hidden">
        <div className="h-[2.25rem] bg-bg-toolbar border-b border-border overflow-x-auto overflow-y-hidden">{children}</div>
      </div>
    </div>
  );
}

export function ViewToolbar() {
  const viewOpen = usePanelLayoutStore((s) => s.viewToolbarOpen);
  const alignOpen = usePanelLayoutStore((s) => s.alignOpen);
  return (
    <ToolbarDensityProvider breakpoint={1480} className="shrink-0">
      <Collapsible open={viewOpen} testId="display-bar">
        <DisplayBar />
      </Collapsible>
      <Collapsible open={alignOpen} id="view-toolbar-align-section" testId="align-bar">
        {alignOpen && <AlignBar />}
      </Collapsible>
    </ToolbarDensityProvider>
  );
}

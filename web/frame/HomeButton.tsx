import { mdiHomeOutline } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { Icon } from './components/Icon';
import { Tooltip } from './components/Tooltip';
import { EditorViewport } from '../viewport/EditorViewport';

/** The home-view button in the viewport box's top right corner. */
export function HomeButton() {
  const { t } = useTranslation();
  return (
    <Tooltip content={t('navCube.home')} placement="left">
      <button
        type="button"
        className="absolute top-2 right-2 z-20 flex items-center justify-center w-[2rem] h-[2rem] rounded cursor-pointer text-fg-muted opacity-40 hover:opacity-100 hover:text-fg-secondary"
        aria-label={t('navCube.home')}
        data-testid="home-button"
        onClick={() => EditorViewport.getInstance().goHome()}
      >
        <Icon path={mdiHomeOutline} size="26px" />
      </button>
    </Tooltip>
  );
}

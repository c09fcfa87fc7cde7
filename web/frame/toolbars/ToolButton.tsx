import type { ReactNode } from 'react';
import { IconButton } from '../components/Button';
import { Icon } from '../components/Icon';
import { Tooltip } from '../components/Tooltip';

export interface ToolButtonProps {
  icon: string;
  label: string;
  tooltip: string;
  onClick: () => void;
  disabled?: boolean;
  active?: boolean;
  /** For buttons that open and close a part of the window. */
  expanded?: boolean;
  controls?: string;
  testId?: string;
  children?: ReactNode;
}

/** A toolbar icon button with its hint below it. */
export function ToolButton({ icon, label, tooltip, onClick, disabled, active, expanded, controls, testId }: ToolButtonProps) {
  return (
    <Tooltip content={tooltip} placement="bottom">
      <IconButton
        size="lg"
        aria-label={label}
        aria-pressed={active === undefined || expanded !== undefined ? undefined : active}
        aria-expanded={expanded}
        aria-controls={controls}
        active={active}
        disabled={disabled}
        data-testid={testId}
        onClick={onClick}
      >
        <Icon path={icon} size="20px" />
      </IconButton>
    </Tooltip>
  );
}

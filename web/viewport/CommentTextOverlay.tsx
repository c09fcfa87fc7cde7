import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useEditorStore, type PendingCommentPlacement } from '../state/editorStore';
import { cancelCommentText, COMMENT_MAX_CHARS, confirmCommentText } from './commentEditing';

let opened = 0;
const openings = new WeakMap<PendingCommentPlacement, number>();

function openingOf(pending: PendingCommentPlacement): number {
  let n = openings.get(pending);
  if (n === undefined) {
    n = ++opened;
    openings.set(pending, n);
  }
  return n;
}

/** The in-place text editor of a comment being placed or edited, over the view. */
export function CommentTextOverlay() {
  const pending = useEditorStore((s) => s.pendingCommentPlacement);
  if (!pending) return null;
  return <CommentEditor key={openingOf(pending)} pending={pending} />;
}

function CommentEditor({ pending }: { pending: PendingCommentPlacement }) {
  const { t } = useTranslation();
  const [text, setText] = useState(() => (pending.initialText ?? '').slice(0, COMMENT_MAX_CHARS));
  const area = useRef<HTMLTextAreaElement>(null);
  // Escape, Ctrl+Enter and the loss of focus each close the editor; the first decides, so the
  // blur that closing causes never adds a comment that was cancelled.
  const settled = useRef(false);

  useEffect(() => {
    area.current?.focus();
    area.current?.select();
  }, []);

  const settle = (confirm: boolean): void => {
    if (settled.current) return;
    settled.current = true;
    if (confirm) confirmCommentText(pending, area.current?.value ?? text);
    else cancelCommentText(pending);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>): void => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      settle(false);
    } else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      event.stopPropagation();
      settle(true);
    }
  };

  return (
    <div
      className="absolute z-10 flex flex-col gap-1 p-2 rounded shadow-lg bg-bg-panel border border-border text-fg-primary"
      style={{ left: pending.screen.x, top: pending.screen.y, width: '16rem' }}
      data-testid="viewport.commentEditor"
      onMouseDown={(event) => event.stopPropagation()}
    >
      <textarea
        ref={area}
        rows={3}
        maxLength={COMMENT_MAX_CHARS}
        value={text}
        placeholder={t('dialog.commentPlaceholder')}
        className="w-full resize-none rounded border border-border bg-bg-app px-1 text-[0.9rem] outline-none"
        onChange={(event) => setText(event.target.value.slice(0, COMMENT_MAX_CHARS))}
        onKeyDown={onKeyDown}
        onBlur={() => settle(true)}
      />
      <div className="text-[0.75rem] opacity-70">
        {t('dialog.commentHintTpl', { cur: text.length, max: COMMENT_MAX_CHARS })}
      </div>
    </div>
  );
}

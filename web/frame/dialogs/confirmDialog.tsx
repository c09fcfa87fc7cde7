import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../components/Button';
import { linkConfirmDialog } from '../../state/links';
import { Modal, type ModalSize } from './Modal';

export interface ConfirmOptions {
  title?: string;
  message: string;
  confirmLabel?: string;
  /** null hides the cancel button of a yes-or-no question. */
  cancelLabel?: string | null;
  size?: ModalSize;
}

export type ConfirmSaveAnswer = 'save' | 'discard' | 'cancel';
export type FolderDeleteAnswer = 'withChildren' | 'onlyFolder' | 'cancel';

export interface FolderDeleteOptions {
  message: string;
  title?: string;
  withChildrenLabel?: string;
  onlyFolderLabel?: string;
  cancelLabel?: string;
}

type RawAnswer = boolean | 'save' | 'discard' | 'cancel' | 'confirm' | 'extra';

interface Question extends ConfirmOptions {
  /** Set on a save question: it offers the discard button. */
  discard?: true;
  /** Set on a folder question: the label of its extra button. */
  extraLabel?: string;
}

let hostEntry: ((question: Question) => void) | null = null;
let pendingResolver: ((answer: RawAnswer) => void) | null = null;

function settlePending(answer: RawAnswer): void {
  const resolve = pendingResolver;
  pendingResolver = null;
  resolve?.(answer);
}

function ask(question: Question, noHostWarning: string, noHostAnswer: RawAnswer): Promise<RawAnswer> {
  if (!hostEntry) {
    console.warn(`[ConfirmDialog] ConfirmDialogHost is not mounted; ${noHostWarning}`);
    return Promise.resolve(noHostAnswer);
  }
  // One question at a time: a newer one answers the pending one as declined (false maps to cancel).
  settlePending(false);
  const show = hostEntry;
  return new Promise<RawAnswer>((resolve) => {
    pendingResolver = resolve;
    show(question);
  });
}

function asOptions(question: string | ConfirmOptions): ConfirmOptions {
  return typeof question === 'string' ? { message: question } : question;
}

export async function confirmDialog(question: string | ConfirmOptions): Promise<boolean> {
  const raw = await ask(asOptions(question), 'confirmDialog() returns false', false);
  return raw === true || raw === 'save' || raw === 'confirm';
}
linkConfirmDialog(confirmDialog);

export async function confirmSaveDialog(question: string | ConfirmOptions): Promise<ConfirmSaveAnswer> {
  const raw = await ask(
    { ...asOptions(question), discard: true },
    'confirmSaveDialog() returns cancel',
    'cancel',
  );
  if (raw === 'save' || raw === 'discard' || raw === 'cancel') return raw;
  return raw ? 'save' : 'cancel';
}

export async function confirmFolderDeleteDialog(options: FolderDeleteOptions): Promise<FolderDeleteAnswer> {
  const question: Question = {
    message: options.message,
    title: options.title,
    confirmLabel: options.withChildrenLabel,
    extraLabel: options.onlyFolderLabel ?? '',
    cancelLabel: options.cancelLabel,
    size: 'md',
  };
  const raw = await ask(question, 'confirmFolderDeleteDialog() returns cancel', 'cancel');
  if (raw === 'confirm' || raw === true) return 'withChildren';
  if (raw === 'extra') return 'onlyFolder';
  return 'cancel';
}

interface Shown {
  id: number;
  question: Question;
}

/** Shows the pending question; mounted once by the frame. */
export function ConfirmDialogHost() {
  const { t } = useTranslation();
  const [shown, setShown] = useState<Shown | null>(null);

  useEffect(() => {
    let count = 0;
    const entry = (question: Question) => {
      count += 1;
      setShown({ id: count, question });
    };
    hostEntry = entry;
    return () => {
      if (hostEntry === entry) hostEntry = null;
      settlePending(false);
    };
  }, []);

  if (!shown) return null;
  const { question } = shown;
  const kind = question.discard ? 'save' : question.extraLabel !== undefined ? 'folder' : 'yesNo';
  const threeWay = kind !== 'yesNo';
  const declined: RawAnswer = threeWay ? 'cancel' : false;
  const confirmed: RawAnswer = kind === 'save' ? 'save' : kind === 'folder' ? 'confirm' : true;

  const answer = (raw: RawAnswer) => {
    setShown(null);
    settlePending(raw);
  };
  const showCancel = threeWay || question.cancelLabel !== null;

  return (
    <Modal
      key={shown.id}
      open
      onClose={() => answer(declined)}
      title={question.title ?? t(kind === 'save' ? 'confirm.saveTitle' : 'confirm.titleDefault')}
      size={question.size ?? 'sm'}
      footer={
        <>
          {kind === 'save' && (
            <Button variant="ghost" onClick={() => answer('discard')} data-testid="confirm.discard">
              {t('confirm.saveDiscard')}
            </Button>
          )}
          {kind === 'folder' && (
            <Button variant="ghost" onClick={() => answer('extra')} data-testid="confirm.extra">
              {question.extraLabel}
            </Button>
          )}
          {showCancel && (
            <Button variant="ghost" onClick={() => answer(declined)} data-testid="confirm.cancel">
              {question.cancelLabel ?? t('common.cancel')}
            </Button>
          )}
          <Button variant="primary" data-autofocus onClick={() => answer(confirmed)} data-testid="confirm.ok">
            {question.confirmLabel ?? t(kind === 'save' ? 'confirm.saveSave' : 'common.ok')}
          </Button>
        </>
      }
    >
      <p className="m-0 whitespace-pre-wrap break-words">{question.message}</p>
    </Modal>
  );
}

// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { useTranslation } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { i18n, setLanguage } from './index';

function Caption() {
  const { t } = useTranslation();
  return <span data-testid="caption">{t('common.cancel')}</span>;
}

describe('translation hook', () => {
  beforeEach(() => {
    localStorage.clear();
    setLanguage('ja');
  });
  afterEach(() => {
    cleanup();
    setLanguage('ja');
  });

  it('re-renders mounted components when the language is switched', () => {
    render(<Caption />);
    expect(screen.getByTestId('caption').textContent).toBe('キャンセル');
    act(() => setLanguage('en'));
    expect(screen.getByTestId('caption').textContent).toBe('Cancel');
    expect(localStorage.getItem('brenv4.lang')).toBe('en');
    expect(document.documentElement.lang).toBe('en');
    act(() => setLanguage('ja'));
    expect(document.documentElement.lang).toBe('ja');
  });

  it('follows a change made on the shared instance by non-component code', () => {
    render(<Caption />);
    act(() => void i18n.changeLanguage('en'));
    expect(screen.getByTestId('caption').textContent).toBe('Cancel');
  });
});

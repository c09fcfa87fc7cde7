import type { MouseEvent, ReactNode } from 'react';
import Markdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { openExternal } from '../host/system';
import { joinClassNames } from '../frame/components/joinClassNames';
import { openableLink, secureAddress } from './feedLinks';

export type MarkdownLook = 'news' | 'notes' | 'about';

interface MarkdownViewProps {
  text: string;
  /** Relative link and image addresses are resolved against it. */
  base: string;
  look: MarkdownLook;
  className?: string;
  testId?: string;
}

const HEADINGS: Record<MarkdownLook, [string, string, string]> = {
  news: ['text-[13px]', 'text-[12.5px]', 'text-[12px]'],
  notes: ['text-[15px]', 'text-[14px]', 'text-[13px]'],
  about: ['text-[14px]', 'text-[13px]', 'text-[12.5px]'],
};

const BODY: Record<MarkdownLook, string> = {
  news: 'text-[12px] leading-[1.6] text-fg-secondary',
  notes: 'text-[13px] leading-[1.6] text-fg-primary',
  about: 'text-[12.5px] leading-[1.6] text-fg-primary',
};

function open(address: string): void {
  openExternal(address).catch((error: unknown) => console.warn('[MarkdownView] openExternal failed:', error));
}

function components(base: string, look: MarkdownLook): Components {
  const [h1, h2, h3] = HEADINGS[look];
  const heading = (size: string) =>
    function Heading({ children }: { children?: ReactNode }) {
      return <p className={joinClassNames('m-0 mt-2 mb-1 font-semibold text-fg-primary', size)}>{children}</p>;
    };
  return {
    h1: heading(h1),
    h2: heading(h2),
    h3: heading(h3),
    h4: heading(h3),
    h5: heading(h3),
    h6: heading(h3),
    p: ({ children }) => <p className="m-0 mb-2">{children}</p>,
    ul: ({ children }) => <ul className="m-0 mb-2 pl-5 list-disc">{children}</ul>,
    ol: ({ children }) => <ol className="m-0 mb-2 pl-5 list-decimal">{children}</ol>,
    strong: ({ children }) => <strong className="font-semibold text-fg-primary">{children}</strong>,
    a: ({ href, children }) => {
      const target = openableLink(href, base);
      if (!target) return <span>{children}</span>;
      return (
        <a
          href={target}
          className="text-accent underline underline-offset-2"
          onClick={(event: MouseEvent) => {
            // The page never navigates: links go to the system browser.
            event.preventDefault();
            event.stopPropagation();
            open(target);
          }}
        >
          {children}
        </a>
      );
    },
    img: ({ src, alt }) => {
      const address = secureAddress(src, base);
      if (!address) return null;
      return (
        <img
          src={address}
          alt={alt ?? ''}
          loading="lazy"
          referrerPolicy="no-referrer"
          className="max-w-full rounded border border-border-subtle"
        />
      );
    },
    table: ({ children }) => (
      <div className="overflow-x-auto mb-2">
        <table className="border-collapse text-[11px]">{children}</table>
      </div>
    ),
    th: ({ children }) => <th className="border border-border-subtle bg-bg-hover px-1.5 py-0.5 text-left">{children}</th>,
    td: ({ children }) => <td className="border border-border-subtle px-1.5 py-0.5">{children}</td>,
    pre: ({ children }) => <pre className="m-0 mb-2 overflow-x-auto rounded bg-bg-hover p-2 text-[11px]">{children}</pre>,
    code: ({ className, children }) =>
      className?.startsWith('language-') ? (
        <code className={className}>{children}</code>
      ) : (
        <code className="rounded bg-bg-hover px-1 text-[0.95em]">{children}</code>
      ),
    blockquote: ({ children }) => (
      <blockquote className="m-0 mb-2 border-l-2 border-border pl-2 italic">{children}</blockquote>
    ),
    hr: () => <hr className="my-2 border-0 border-t border-border-subtle" />,
  };
}

/** Markdown from the maker's feeds: no raw HTML, links only to the system browser, images over https. */
export function MarkdownView({ text, base, look, className, testId }: MarkdownViewProps) {
  return (
    <div className={joinClassNames(BODY[look], 'break-words', className)} data-testid={testId}>
      <Markdown remarkPlugins={[remarkGfm]} skipHtml components={components(base, look)} urlTransform={(url) => url}>
        {text}
      </Markdown>
    </div>
  );
}

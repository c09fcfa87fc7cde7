import { useTranslation } from 'react-i18next';
import { localeForLanguage } from '../../../i18n/index';
import { Tooltip } from '../../../frame/components/Tooltip';
import { standardPalettePaints, US_MAKER_CATALOG } from '../../paintCatalogs';
import { paintCategoryLabel } from '../../paintForm';
import { usePaintStore } from '../../paintStore';
import type { Paint } from '../../paints';
import { rgbToHex } from '../colorText';
import { pickPaint } from './paintPicking';

const UNCATEGORIZED = '未分類';

function runsOfCategory(paints: readonly Paint[]): { category: string; paints: Paint[] }[] {
  const runs: { category: string; paints: Paint[] }[] = [];
  for (const paint of paints) {
    const category = paint.category ?? UNCATEGORIZED;
    const last = runs[runs.length - 1];
    if (last && last.category === category) last.paints.push(paint);
    else runs.push({ category, paints: [paint] });
  }
  return runs;
}

function Swatch({ paint, tip, testId }: { paint: Paint; tip: string; testId: string }) {
  return (
    <Tooltip content={tip} placement="top">
      <button
        type="button"
        aria-label={tip}
        className="w-5 h-5 rounded-sm border border-border cursor-pointer hover:ring-2 hover:ring-accent"
        style={{ background: rgbToHex(paint.color) }}
        onClick={() => pickPaint(paint)}
        data-testid={testId}
        data-paint-id={paint.id}
      />
    </Tooltip>
  );
}

export function PaintSwatches() {
  const { t, i18n } = useTranslation();
  const presetDiy = usePaintStore((s) => s.presetDiy);
  const catalog = localeForLanguage(i18n.language) === 'en-US' ? US_MAKER_CATALOG : presetDiy;
  return (
    <div className="flex flex-col gap-3 p-2" data-testid="paint.swatches">
      <section>
        <h3 className="m-0 mb-1 text-[12px] font-semibold text-fg-heading">
          {t('paint.swatchStandardPalette')}
        </h3>
        <div className="flex flex-wrap gap-1" data-testid="paint.palette">
          {standardPalettePaints().map((paint) => (
            <Swatch key={paint.id} paint={paint} tip={paint.name} testId="paint.paletteSwatch" />
          ))}
        </div>
      </section>
      <section>
        <h3 className="m-0 mb-1 text-[12px] font-semibold text-fg-heading">{t('paint.swatchDiyCatalog')}</h3>
        {runsOfCategory(catalog.paints).map((run, index) => (
          <div key={`${run.category}-${index}`} className="mb-2">
            <div className="text-[11px] text-fg-secondary mb-0.5">{paintCategoryLabel(run.category, t)}</div>
            <div className="flex flex-wrap gap-1">
              {run.paints.map((paint) => {
                const tip = `${paint.category ? `[${paint.category}] ` : ''}${paint.name}${paint.maker ? ` / ${paint.maker}` : ''}`;
                return <Swatch key={paint.id} paint={paint} tip={tip} testId="paint.catalogSwatch" />;
              })}
            </div>
          </div>
        ))}
      </section>
    </div>
  );
}

// The colour field, texture picker and tooltip on one page, for the browser tests.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { i18n } from '../../web/i18n';
import { Button } from '../../web/frame/components/Button';
import { ColorField } from '../../web/frame/components/ColorField';
import { TexturePicker } from '../../web/frame/components/TexturePicker';
import { Tooltip } from '../../web/frame/components/Tooltip';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';

interface PickerLog {
  changes: string[];
  editStarts: number;
  editEnds: number;
}

declare global {
  interface Window {
    pickersPage: PickerLog;
  }
}

function Pickers() {
  const log = window.pickersPage;
  const [color, setColor] = useState('#c9a36a');
  const [free, setFree] = useState('#336699');
  const [opacity, setOpacity] = useState(1);
  const [texture, setTexture] = useState(1);
  const [corner, setCorner] = useState('#1d4ed8');
  const record = (hex: string) => {
    log.changes.push(hex);
    setColor(hex);
  };
  return (
    <main className="relative flex flex-col gap-4 p-0 h-full bg-bg-app text-fg-primary">
      <Tooltip content="Saves the design">
        <Button className="self-start" data-testid="top-button">
          Top
        </Button>
      </Tooltip>
      <h1 className="m-0 px-5 text-[16px] font-semibold">Pickers</h1>
      <div className="flex gap-6 px-5 items-start">
        <div className="flex flex-col gap-2 w-48">
          <ColorField
            value={color}
            onChange={record}
            ariaLabel="Material color"
            opacity={opacity}
            onOpacityChange={setOpacity}
            opacityLabel="Opacity"
            onEditStart={() => log.editStarts++}
            onEditEnd={() => log.editEnds++}
          />
          <ColorField value={free} onChange={setFree} ariaLabel="Free color" palette="free" />
          <TexturePicker value={texture} onChange={setTexture} ariaLabel="Texture" />
          <output data-testid="values" className="text-[12px]">
            {JSON.stringify({ color, free, opacity, texture })}
          </output>
        </div>
        <ul className="m-0 p-0 list-none h-[120px] w-48 overflow-auto border border-border" data-testid="list">
          {Array.from({ length: 30 }, (_, i) => (
            <li key={i}>
              <Tooltip content={`Row ${i + 1}`} placement="bottom">
                <button type="button" className="w-full text-left px-2 h-6 text-[12px]" data-testid={`row-${i + 1}`}>
                  {`Row ${i + 1}`}
                </button>
              </Tooltip>
            </li>
          ))}
        </ul>
      </div>
      <div className="fixed right-0 bottom-0 w-24">
        <ColorField value={corner} onChange={setCorner} ariaLabel="Corner color" />
      </div>
    </main>
  );
}

window.pickersPage = { changes: [], editStarts: 0, editEnds: 0 };
void i18n.changeLanguage('en');
document.documentElement.lang = 'en';
applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Pickers />
  </StrictMode>,
);

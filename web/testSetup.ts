// The test files of a worker share their modules, so each file begins in the language a page
// started in its environment would pick, whatever the file before it switched to.
import { detectInitialLanguage, i18n } from './i18n';

await i18n.changeLanguage(detectInitialLanguage());

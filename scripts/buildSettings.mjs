// Settings fixed when the page is built, taken from the build's environment. The asset server can
// be pointed elsewhere (a staging server, a test stub); nothing a user types or a file holds can.

export const DEFAULT_ASSETS_BASE_URL = 'https://assets.brenvo.app';

const SECURE_BASE = /^https:\/\/[A-Za-z0-9.-]+(:\d{1,5})?$/;
const API_KEY = /^[A-Za-z0-9_-]{39}$/;

/**
 * Reads and checks the settings; a malformed one stops the build rather than ship a bad address.
 * @param {Record<string, string | undefined>} env
 * @returns {{ assetsBaseUrl: string, youtubeApiKey: string }}
 */
export function readBuildSettings(env) {
  const assetsBaseUrl = env.BRENVO_ASSETS_BASE_URL?.trim() || DEFAULT_ASSETS_BASE_URL;
  if (!SECURE_BASE.test(assetsBaseUrl)) {
    throw new Error(`BRENVO_ASSETS_BASE_URL must be an https address without a path or trailing slash: ${assetsBaseUrl}`);
  }
  const youtubeApiKey = env.YOUTUBE_API_KEY?.trim() ?? '';
  if (youtubeApiKey !== '' && !API_KEY.test(youtubeApiKey)) {
    throw new Error('YOUTUBE_API_KEY must be 39 letters, digits, "-" or "_"');
  }
  return { assetsBaseUrl, youtubeApiKey };
}

/**
 * The bundler's compile-time replacements for the settings.
 * @param {Record<string, string | undefined>} env
 * @returns {Record<string, string>}
 */
export function buildSettingDefines(env) {
  const settings = readBuildSettings(env);
  return {
    __BRENVO_ASSETS_BASE_URL__: JSON.stringify(settings.assetsBaseUrl),
    __BRENVO_YOUTUBE_API_KEY__: JSON.stringify(settings.youtubeApiKey),
  };
}

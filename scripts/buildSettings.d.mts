export declare const DEFAULT_ASSETS_BASE_URL: string;
export declare function readBuildSettings(env: Record<string, string | undefined>): {
  assetsBaseUrl: string;
  youtubeApiKey: string;
};
export declare function buildSettingDefines(env: Record<string, string | undefined>): Record<string, string>;

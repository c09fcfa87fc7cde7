// Replaced by the bundler with the build's settings (scripts/buildSettings.ts).
declare const __BRENVO_ASSETS_BASE_URL__: string;
declare const __BRENVO_YOUTUBE_API_KEY__: string;

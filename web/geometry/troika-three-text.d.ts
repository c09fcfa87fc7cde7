// The package ships its declarations without naming them in its manifest.
declare module 'troika-three-text' {
  export * from 'troika-three-text/dist/types/index';
}

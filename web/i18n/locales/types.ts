/** The shape of a message tree with the texts widened, so every language must hold the same keys. */
export type MessageTree<T> = {
  [K in keyof T]: T[K] extends string
    ? string
    : T[K] extends readonly string[]
      ? readonly [string, string, string]
      : MessageTree<T[K]>;
};

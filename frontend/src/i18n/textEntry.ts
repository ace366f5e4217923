/** A text a view shows, as the pack lookup takes it: namespace, key and the English default. */
export type TextEntry = readonly [namespace: string, key: string, defaultText: string];

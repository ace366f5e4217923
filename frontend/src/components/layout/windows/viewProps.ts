/** What RootSwitch hands a view; each view takes the fields its window needs. */
export type ViewProps = {
  onClose?: () => void;
  isDragging?: boolean;
  noteId?: string;
};

export { onEvent, onWindowEvent, sendEvent, sendEventTo } from "../events";
export type { DockZone, EventName, EventPayload, RailState, TranslateAction } from "../events";

#pragma once

// The makers of the descriptions' kinds that switch, choose and turn:
// - "switch": with the "scheme" flag the scheme's standard switch when it
//   makes one; without a title a blink switch ("blink" names a value and a
//   "bitmap" strip is given), a transparent button (no strip; its "icon"),
//   an icon switch (strip and icon, "offset" moving the icon) or a bitmap
//   switch (strip only); with a title a transparent button (with an
//   icon), a text switch on the controller's string value named by the
//   title, the scheme's push button (no such value, no strip, the
//   button's height and the kind push or button) or a text switch with
//   the title, the "offset", "just" and the element's font. "opacity" is
//   applied, and the "script:" and "inline:" event texts become handlers.
// - "radiogroup": radio buttons of a string-list value, across ("align"
//   "horiz") or down, shown by the strips of the collection "bitmaps"
//   names when it names one, else a radio group whose children are its members,
//   stacked by "align" ("vert", "horiz") with "spacing", or gathered from
//   every control inside ("bySubView").
// - "slider": a ribbon slider when "bitmap" names a film strip (an empty
//   frame takes a frame's size), a bitmap slider with a "handle" or
//   "background" (and "offset", "stripcolor"), else the scheme's standard
//   slider with the element's style.
// - "knob": an animated knob on a "bitmap" film strip, a bitmap knob on a
//   "background" (with "handle" and "offset"), else the scheme's standard
//   knob, else the drawn knob; "knobmode" sets the mouse mode of every
//   knob.
// They are registered with the view builder while the program starts
// (static initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerSwitchViewMakers();

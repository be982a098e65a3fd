#pragma once

class TForm1;

// Effects: starts paForm's media backend right after the window's first paint, so that start-up
// does not wait for it and the first Play finds it ready.
void PrepareMediaAfterFirstPaint(TForm1 &paForm);

#pragma once

class TForm1;

// Makes Qt Multimedia play through GStreamer unless the environment already names a backend.
// Requires: no media object has been created yet.
void UseMediaBackend();

// Effects: starts paForm's media backend right after the window's first paint, so that start-up
// does not wait for it and the first Play finds it ready.
void PrepareMediaAfterFirstPaint(TForm1 &paForm);

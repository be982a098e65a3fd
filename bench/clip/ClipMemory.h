#pragma once

class TForm1;

// Plays the shown set's clip a hundred times through paForm as a reviewer does, Return and then
// Esc 0.6 s in, every tenth play to its end, and prints the growth of the process's resident
// memory from after the first ten plays to after the hundredth, beside its goal. Returns: false
// when a play did not start or end as it should.
bool PrintClipMemory(TForm1 &paForm);

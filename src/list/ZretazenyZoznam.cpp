#include "ZretazenyZoznam.h"

tBaseItem::tBaseItem() : fPred(this), fSucc(this) {}

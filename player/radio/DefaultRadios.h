#pragma once
// The stations the radio list offers until the user has a saved radio list of his own.

#include <QStringList>

// The built-in station addresses, in the order the radio list shows them.
const QStringList& DefaultRadios();

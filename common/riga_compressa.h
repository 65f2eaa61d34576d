#pragma once
// The description lines that may be printed compressed (box 31 and 44 of
// the articles, box B of the footer, the coded mentions) are stored with a
// leading "~" when compressed. This is the one place that reads and writes
// that mark.
#include <QString>

struct LineaDescrizione {
    QString testo;  // right-trimmed, without the mark
    bool compressa = false;
};

// A stored line: its text and whether it is compressed.
LineaDescrizione LeggiRigaCompressa(const QString& memorizzata);

// The line to store: the text right-trimmed, with the mark before it when it
// is compressed and holds something (a blank line is never marked).
QString ScriviRigaCompressa(const QString& testo, bool compressa);

#pragma once
// Coded mentions: ready-made description lines of an article kept under a
// code in TabellaMenzioni, eight for box 31 and five for box 44, a line
// starting with "~" being a compressed one.
#include <QString>
#include <array>

struct TipoRecMenz {
    QString MenzCodice;
    // Box 31 lines 1 to 8, then box 44 lines 1 to 5, padded to their widths.
    std::array<QString, 13> Righe;
};

// The widths of the thirteen lines as stored.
int LarghezzaRigaMenzione(int riga);

// Reads the mention `codice` into `menzione` (emptied first); false when the
// table cannot be opened or the code is not there, without a message.
bool LeggiMenzione(const QString& codice, TipoRecMenz& menzione);

// The "$" placeholders of a line take the exemption number's characters in
// order; those beyond its length go. A blank number, or one beginning with
// ".", leaves the line as it is.
QString CompletaMenzione(QString riga, const QString& esenzione);

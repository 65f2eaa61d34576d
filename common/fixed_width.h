#pragma once
// Fixed-width texts: the records, the settings and the printed forms pad and
// trim with blanks only (a tab or a line feed is data, not padding), and
// count characters, not bytes.
#include <QString>
#include <QStringView>

// The text without leading and trailing blanks, without trailing blanks,
// without leading blanks.
QString TogliSpazi(const QString& testo);
QString TogliSpaziDestra(const QString& testo);
QString TogliSpaziSinistra(const QString& testo);

// Whether the text holds nothing but white space (what trimmed() leaves
// empty), told without making the trimmed text.
inline bool SoloSpazi(QStringView testo) {
    for (QChar c : testo)
        if (!c.isSpace()) return false;
    return true;
}

// The text as a fixed-width field: cut at the width or filled with blanks on
// the right (a width of 0 or less gives the empty text).
QString TestoFisso(const QString& testo, int larghezza);

// Right alignment with blanks: when the trimmed text is not empty and
// shorter than the width, the trimmed text behind as many blanks as make up
// the width; otherwise the text exactly as given (not trimmed).
QString AllineaDestra(const QString& testo, int larghezza);

// Zero padding: when the text is shorter than the width and its number
// (NullNumero) is not 0, the trimmed text behind as many "0" as make up the
// width; otherwise the text exactly as given ("0", "ABC", "", "  1234" with
// width 6 stay).
QString ZeriSinistra(const QString& testo, int larghezza);

#pragma once
// The catalogue's lines as a bare twin writes them: the list's query through
// sqlite3 and each row formatted by hand into the same columns.
#include "bench/bench_support.h"

#include <QStringList>

namespace bench {

inline QStringList catalogueLines(BareDb& db, const QString& codeStart) {
    const auto fixed = [](const QString& t, int width) { return t.leftJustified(width, QLatin1Char(' '), true); };
    const auto number = [](double n) { return QString::number(qint64(n)).rightJustified(6); };
    QStringList lines;
    db.query(QStringLiteral("SELECT DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, DicSerieSemplificata, "
                            "DicUtenteCod, DicUtenteDes, DicAWB, DicDay FROM TabellaModelli "
                            "WHERE DicImEx = ? AND DicCodice LIKE ? ESCAPE '\\'"),
             {QStringLiteral("I"), codeStart + QLatin1Char('%')}, [&](sqlite3_stmt* st) {
                 const QString day = text(st, 9);
                 lines << fixed(text(st, 0), 20) + QLatin1Char(' ') + fixed(text(st, 1), 30) +
                              number(sqlite3_column_double(st, 2)) + QLatin1Char(' ') +
                              number(sqlite3_column_double(st, 3)) + QStringLiteral("  ") + fixed(text(st, 4), 6) +
                              fixed(text(st, 5), 11) + (sqlite3_column_int(st, 6) > 0 ? QStringLiteral("S ") : QStringLiteral("N ")) +
                              fixed(text(st, 7), 12) +
                              (text(st, 8) == QLatin1String("S") ? QStringLiteral("  S   ") : QStringLiteral("  N   ")) +
                              (day.isEmpty() ? QStringLiteral("F") : day);
             });
    return lines;
}

// A list like the window layer's: same place and font, rows of one height.
inline QListWidget* listLike(QWidget* window, const QListWidget* like) {
    window->resize(like->window()->size());
    auto* list = new QListWidget(window);
    list->setGeometry(like->geometry());
    list->setFont(like->font());
    list->setUniformItemSizes(true);
    return list;
}

}  // namespace bench

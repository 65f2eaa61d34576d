// What the declaration search's tests on real Qt widgets share: the
// declarations another program finds in the archive, ESTRAI run by its key
// and waited for, and the keys the grid shows.
#pragma once

#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "search/cercabom.h"
#include "tests/data/company_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTest>

#include <functional>

namespace vk::test {

inline constexpr double kGiornoBolle = 46000;  // a day of the declarations (2025)

// Declarations `da` to `a`, one article each, written straight into the
// archive; `destinatario`, an SQL expression of the key `i`, gives each its
// consignee.
inline void BolleInArchivio(const CompanyFixture& ditta, int da, int a, const QString& destinatario = QString()) {
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ").arg(da).arg(a);
    ditta.sql(n + (destinatario.isEmpty()
                       ? QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli) SELECT i, ?, 1 FROM n")
                       : QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli, Bol08Destinatario1) "
                                        "SELECT i, ?, 1, %1 FROM n")
                             .arg(destinatario)),
              {kGiornoBolle});
    ditta.sql(n + QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) SELECT i, 1, '8471' FROM n"));
}

// Events handled until `fatto`, however long the machine takes: two
// minutes only stop a test that would hang.
inline void AttendiGriglia(const std::function<bool()>& fatto) {
    QElapsedTimer orologio;
    orologio.start();
    while (!fatto() && orologio.elapsed() < 120000) QTest::qWait(10);
    QApplication::processEvents();
}

// The search shown, run by ESTRAI and its count waited for.
inline void EstraiDaTastiera(CercaboM& f) {
    ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    AttendiGriglia([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
}

// Alt+X as the operator presses it: from the criteria into the grid, or
// back; its effects taken before the test looks.
inline void TastoX() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    QApplication::processEvents();
}

// A key to whatever holds the focus, and what it posted run.
inline void PremiTasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), tasto, modificatori);
    QApplication::processEvents();
    QApplication::processEvents();
}

// The key pressed until the grid's cursor moves no more.
inline void FinoAlBordo(const CercaboM& f, Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
    for (int riga = -1; riga != f.GridRic.row();) {
        riga = f.GridRic.row();
        PremiTasto(tasto, modificatori);
    }
}

// The key of a row of the grid, as it shows it.
inline int ChiaveInGriglia(const CercaboM& f, int riga) { return f.GridRic.textMatrix(riga, 0).left(6).trimmed().toInt(); }

// The key of a row once it is no longer on its way (read apart, it comes
// turns later, later still on a loaded machine).
inline int ChiaveLetta(const CercaboM& f, int riga) {
    AttendiGriglia([&] { return f.GridRic.textMatrix(riga, 2) != QLatin1String("RIGA IN LETTURA"); });
    return ChiaveInGriglia(f, riga);
}

// The keys of the grid's rows `da` to `a`.
inline QList<int> ChiaviInGriglia(const CercaboM& f, int da, int a) {
    QList<int> out;
    for (int r = da; r <= a; ++r) out << ChiaveInGriglia(f, r);
    return out;
}

// The keys of the grid's rows.
inline QList<int> ElencoGriglia(const CercaboM& f) { return ChiaviInGriglia(f, 1, f.GridRic.rows() - 1); }

// The keys of the grid's rows once none of them is on its way: the pages
// read apart come turns later, later still on a loaded machine.
inline QList<int> ElencoLetto(const CercaboM& f) {
    const auto inArrivo = [&] {
        for (int r = 1; r < f.GridRic.rows(); ++r)
            if (f.GridRic.textMatrix(r, 2) == QLatin1String("RIGA IN LETTURA")) return true;
        return false;
    };
    AttendiGriglia([&] { return !inArrivo(); });
    return ElencoGriglia(f);
}

// The keys of the declarations listed, in the engine's own ORDER BY of the
// grid's column `colonna`, with the criteria given.
inline QList<int> ChiaviNellOrdineDelMotore(int colonna, bool discendente, const QString& taric = {},
                                            const QString& esportatore = {}) {
    CriteriBolle c;
    c.taric = taric;
    c.esportatore = esportatore;
    c.ordineColonna = colonna;
    c.discendente = discendente;
    QList<int> out;
    for (auto rs = ApriEstrazione(stato::archivi.DbModelli, InterrogazioneBolle(c)); !rs->eof(); rs->moveNext())
        out << rs->field(QStringLiteral("BolKey")).toInt();
    return out;
}

// Whether a statement reads a list's first (or last) rows through the
// tariff code's index: a beginning of the list, sorted alone.
inline bool PerIndiceDelTaric(const QString& sql) {
    return sql.contains(QLatin1String("SELECT s.BolBaseRif FROM ModelloArticoli AS s"));
}

// Whether a statement reads a list's first (or last) rows by a column of
// the latest outcome through that column's index: the outcomes walked in
// its order.
inline bool PerIndiceDellEsito(const QString& sql) {
    return sql.contains(QLatin1String("FROM BollaEsito AS e JOIN ModelloBase AS b"));
}

// The keys `da` to `a`.
inline QList<int> ChiaviDaA(int da, int a) {
    QList<int> out;
    for (int k = da; k <= a; ++k) out << k;
    return out;
}

}  // namespace vk::test

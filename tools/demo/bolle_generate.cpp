#include "tools/demo/bolle_generate.h"

#include "platform/db/workspace.h"

#include <QVariant>

namespace bolle_generate {

namespace {

// The declarations' numbers 1 to `bolle`, as the first part of a statement.
QString numeri(int bolle) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)").arg(bolle);
}

// A model left empty is NULL, as a column the statement does not name.
QVariant oNull(const QString& testo) { return testo.isEmpty() ? QVariant() : QVariant(testo); }

}  // namespace

void genera(const vk::db::Database& dogana, int bolle, qint64 primaChiave, const Modello& modello) {
    // Declaration i's key; its number i alone decides what it holds. The
    // statements are joined, not filled by QString::arg, whose placeholders
    // would take printf's "%014d" for its own.
    const QString chiave = QStringLiteral("(i + %1)").arg(primaChiave - 1);
    const QString giorno = QString::number(kPrimoGiorno, 'f', 0);
    dogana.execute(numeri(bolle) +
                       QStringLiteral(
                           " INSERT INTO ModelloBase (BolKey, BolImEx, BolDichiarante, BolDataDichiarazione, BolDataAccettazione, "
                           "Bol02SpeditorePiva, Bol02Speditore1, BolCumulativa, Bol01Formulario, Bol01Dichiarazione, "
                           "Bol01Transito, BolSezioneDoganale, Bol15CasellaA, Bol15PSpedizione, BolSeriePS, BolNumeroPS, "
                           "BolDataPS, Bol05Articoli, Bol08Destinatario1, Bol14DichiarantePiva, Bol07Autorizzazione, "
                           "Bol07numero, Bol07CIN) SELECT ") +
                       chiave + QStringLiteral(", ?, ?, ") + giorno + QStringLiteral(" + i / 100, ") + giorno +
                       QStringLiteral(
                           " + i / 100 + 1, "
                           "CASE WHEN i % 10 < 3 THEN 'IT01234567890' ELSE 'IT' || substr('00000000000' || ((i * 7919) % 2000), -11) END, "
                           "CASE WHEN i % 10 < 3 THEN 'ESPORTATORE PRINCIPALE' ELSE 'ESPORTATORE ' || (i % 2000) END, "
                           "'N', 'IM', 'A', '', '27910' || (1 + i % 3), 'CN', 'CINA', "
                           "CASE WHEN i % 50 = 0 THEN '.REG' ELSE 'REG' || (i % 10) END, i / 10, ") +
                       giorno + QStringLiteral(" + i / 100, 3, 'DESTINATARIO ' || (i % 500), 'IT09999910487', 'AUT01', ") +
                       chiave + QStringLiteral(", 'K' FROM n"),
                   {oNull(modello.flusso), oNull(modello.codice)});
    const QString addizionale = QStringLiteral("CASE WHEN j = 1 AND i % %1 = %2 THEN '%3' END")
                                    .arg(kAddizionaleRaroOgni)
                                    .arg(kAddizionaleRaroA)
                                    .arg(QLatin1String(kAddizionaleRaro));
    dogana.execute(numeri(bolle) +
                   QStringLiteral(", a(j) AS (VALUES (1), (2), (3)) "
                                  "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8, Bol33Taric2, Bol33Addizionale1) "
                                  "SELECT ") +
                   chiave +
                   QStringLiteral(", j, printf('%d0%04d00', CASE WHEN (i / 10) % 10 < 3 THEN 1 ELSE (i / 10) % 10 END, "
                                  "((i * 3 + j) * 7919) % 3000), '00', ") +
                   addizionale + QStringLiteral(" FROM n, a"));
    dogana.execute(numeri(bolle) +
                   QStringLiteral(" INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) SELECT ") +
                   chiave + QStringLiteral(", 1, 'SV', printf('26IT%014d', ") + chiave + QStringLiteral(") FROM n WHERE i % 2 = 0"));
    // The statistics as a company has them once a session has searched and closed.
    dogana.execute(QStringLiteral("PRAGMA analysis_limit=400"));
    dogana.execute(QStringLiteral("ANALYZE"));
}

}  // namespace bolle_generate

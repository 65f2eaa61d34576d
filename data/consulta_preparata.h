#pragma once
// Queries of the data layer that run at every recomputation of the article
// editor (the liquidation on each field left, the totals after each command):
// prepared once on the default workspace's connection and kept there, instead
// of a snapshot prepared again at every call.
#include "platform/db/statement.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

// Runs the query (typed values only as parameters); `riga` gets each row in
// turn while the statement stands on it. A failing query throws DbError, as
// a snapshot would.
void ConsultaPreparata(const QString& sql, const QVariantList& parametri,
                       const std::function<void(const vk::db::Statement&)>& riga);
// The same, reading on only while `riga` answers true.
void ConsultaPreparataFinche(const QString& sql, const QVariantList& parametri,
                             const std::function<bool(const vk::db::Statement&)>& riga);
// A column of the row the statement stands on as NullNumero reads it (0
// for a null); a stored number is read without a QVariant. `nullo`, when
// given, tells whether the column is null.
double NumeroColonna(const vk::db::Statement& st, int colonna, bool* nullo = nullptr);
// A text column's UTF-8 bytes read without a QString, valid until the
// statement moves on: empty for a null, which `nullo`, when given, tells.
QByteArrayView TestoColonna(const vk::db::Statement& st, int colonna, bool* nullo = nullptr);
// Whether a column's text (TestoColonna), as NullStringa(...).trimmed()
// reads it, is `atteso` (UTF-8, trimmed): a blank text, or one that begins
// with a NUL, is the empty text.
bool TestoPulitoUguale(QByteArrayView testo, QByteArrayView atteso);
// The first character of a text column as NullStringa(...).left(1) reads
// it: a blank for a null, a blank text or one that begins with a NUL.
QString PrimoCarattereColonna(const vk::db::Statement& st, int colonna);
// Runs a statement that returns no rows once for each list of parameters, on
// the server in one round trip for all, inside the caller's transaction; the
// first failure throws DbError, aborts the transaction, and no run after it
// takes effect.
void EseguiPreparataPerRighe(const QString& sql, const std::vector<QVariantList>& righe);

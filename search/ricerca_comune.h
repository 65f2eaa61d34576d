#pragma once
// What the client, port and airport, and debit-account searches share: the
// keys of the criteria, the result grid's columns, its filling from a query
// with the question that every 300 rows asks whether to go on, and the
// header press that sorts.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

struct Interrogazione;
namespace vk::db {
class Statement;
}  // namespace vk::db
namespace vk::ui {
class Form;
class Grid;
class TextBox;
}  // namespace vk::ui

// The keys of the criteria fields `primo` to `ultimo`: Home goes to the
// first, Up and Down to the previous and the next round the fields, Enter
// as Down except in the field `campoTab`, from which it moves on as Tab.
// A key used is consumed (keyCode 0); campoCorrente follows the focus.
void TastiCriteri(int& keyCode, int& campoCorrente, int primo, int ultimo, int campoTab, vk::ui::Form& form,
                  const std::function<vk::ui::TextBox&(int)>& campo);

// The sort order of a search: the column and the mouse button of the last
// header press, and those the last search ran with.
struct OrdineRicerca {
    int OrdineColonna = 0;
    int OrdinePulsante = 1;  // the left button: ascending
    int OrdineColonnaUsata = 0;
    int OrdinePulsanteUsato = 0;

    // By the first column, ascending, and no search run yet.
    void azzera() { *this = OrdineRicerca{}; }
    // The order of the search about to run.
    bool usa() {
        OrdineColonnaUsata = OrdineColonna;
        OrdinePulsanteUsato = OrdinePulsante;
        return OrdinePulsante != 1;
    }
    // A mouse press at (x, y) twips in the grid: on the header row of a grid
    // with at least `righeMinime` rows, the column under the pointer (the last
    // one when right of every column boundary) and the button become the
    // order. True when that order differs from the last search's.
    bool premi(const vk::ui::Grid& griglia, int righeMinime, int pulsante, int x, int y);
};

// The result grid of a search: whether it has the focus, the order of its
// header presses, and its wiring.
struct GrigliaRicerca {
    bool attiva = false;
    OrdineRicerca ordine;
    // Whether a header press may sort the grid as it stands; unset, when it
    // holds at least two rows below the header.
    std::function<bool(const vk::ui::Grid&)> ordinabile;

    // A press makes the grid active and, on the header row of a grid that
    // may be sorted, sorts by the column pressed (`estrai` runs the search
    // again when the order changed); a double click chooses the row
    // (`scegli`); the focus makes the grid active; leaving it goes back to
    // its first row.
    void collega(vk::ui::Grid& griglia, std::function<void()> estrai, std::function<void()> scegli);
    // A key while the grid is active: Enter chooses the row; true when the
    // grid took the key (every key is the grid's while it is active).
    bool tasto(int& keyCode);

private:
    std::function<void()> scegli_;
};

// A mouse press at height y (twips) in the grid is on its header row.
bool SuTestata(const vk::ui::Grid& griglia, int y);

// One column of a result grid.
struct ColonnaGriglia {
    QString intestazione;  // header text, leading blanks included
    int larghezza;  // twips
    int allineamento;  // vk::ui::Alignment
};

// Gives the grid its header row and columns: one fixed row (the headers)
// and one fixed column, and below them a single empty row.
void ImpostaColonne(vk::ui::Grid& griglia, const std::vector<ColonnaGriglia>& colonne);

// Empties the grid down to its header row and one blank row, whose first
// cell holds `primaCella`.
void SvuotaGriglia(vk::ui::Grid& griglia, const QString& primaCella);

// Puts the rows read below the header, as the grid's source of rows: under
// the blank row when it is to stay, else in its place (it stays only when no
// row came).
void RiempiGriglia(vk::ui::Grid& griglia, std::vector<QStringList> righe, bool tieniRigaVuota);

// Reads a query into grid rows, one per record, whole and through a
// prepared statement, before anything is asked. Then after every 300 rows
// (300, 600, ...) asks "Estratti <count><domanda>" under the title (Yes the
// default); No keeps only the rows counted so far. No statement is open
// while the operator answers. The count is a full int: a long list goes on
// counting past 32,767. A query the engine refuses shows its error under the
// title and keeps the rows read before it.
std::vector<QStringList> LeggiRighe(const Interrogazione& interrogazione,
                                    const std::function<QStringList(const vk::db::Statement&)>& riga,
                                    const QString& domanda, const QString& titolo);

// A column's text as stored; empty for null.
QString Cella(const vk::db::Statement& st, int colonna);

// A date cell, "DD/MM/YY"; empty for no date (null or day 0).
QString CellaData(const QVariant& valore);
// A number cell as the number's plain text in the user's locale ("50000",
// "1234,5"); empty for null.
QString CellaNumero(const QVariant& valore);

// The caption of a search: "(" company ") " text and today's long date.
QString TitoloRicerca(const QString& testo);


#pragma once
// The shared recordsets of the model tables, the catalogue, the company and
// reference tables: each one opened on first use by its open procedure and
// closed by its twin, with an open flag the callers test. A table that the
// engine refuses is reported in a box with Retry and Cancel; Retry tries
// again as often as the operator asks, Cancel goes on with the table closed.
#include "platform/db/recordset.h"

#include <cstdint>
#include <memory>

using RecordsetPtr = std::unique_ptr<vk::db::Recordset>;

inline RecordsetPtr RsModelli;
inline RecordsetPtr RsModelloBase;
inline RecordsetPtr RsArticoli;
inline RecordsetPtr RsTributi;
inline RecordsetPtr RsPiede;
inline RecordsetPtr RsDocAll;
inline RecordsetPtr RsSerieSemplificata;
inline RecordsetPtr RsAutorizzEDI;
inline RecordsetPtr RsTabellaCorrente;
inline RecordsetPtr RsStampanti;
inline RecordsetPtr RsColori;
// The declaration search's own snapshot; its owners open and close it.
inline RecordsetPtr RsRicerca;

inline bool RsModelliAperto = false;
inline bool RsModelloBaseAperto = false;
inline bool RsArticoliAperto = false;
inline bool RsTributiAperto = false;
inline bool RsPiedeAperto = false;
inline bool RsDocAllAperto = false;
inline bool RsSerieSemplificataAperto = false;
inline bool RsAutorizzEDIAperto = false;
inline bool RsStampantiAperto = false;
inline bool RsColoriAperto = false;
// The article editor's own recordset on the tax codes (TRIBUTI), open while
// the editor is loaded.
inline RecordsetPtr RsCodiciTributo;
inline bool CodiciTributoAperti = false;
// 0 closed, 1 the table named by TabellaCorrente, 2 the query StringaSql.
inline uint8_t ModoTabellaCorrente = 0;

void ApriTabModelli();
void ChiudiTabModelli();
void ApriModelloBase();
void ChiudiModelloBase();
void ApriModelloArticoli();
void ChiudiModelloArticoli();
void ApriModelloTributi();
void ChiudiModelloTributi();
void ApriModelloPiede();
void ChiudiModelloPiede();
void ApriModelloDocAll();
void ChiudiModelloDocAll();
void ApriTributi();
void ChiudiTributi();
void ApriTabSerieSemplificata();
void ChiudiTabSerieSemplificata();
void ApriTabAutorizzEDI();
void ApriTabDoganale(uint8_t tipo);
void ChiudiTabDoganale();
void ApriAbbinamentiStampanti();
void ChiudiAbbinamentiStampanti();
void ApriTabColori();
void ChiudiTabColori();

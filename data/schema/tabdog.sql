-- tabdog.mdb: the customs reference tables shared by every company of the office.
--
-- Conventions of the database layer: text is VARCHAR(n) COLLATE NOCASE with n
-- the defined size (longer values are refused), whole numbers INTEGER, amounts
-- and rates REAL, yes/no BOOLEAN, dates DATETIME holding day numbers counted
-- from 30/12/1899. Rows are addressed by rowid, so no PRIMARY KEY clause.
-- Every column of a named index is NOT NULL with a default, because index
-- walks compare row values and must never meet a NULL key.
--
-- Coded tables share one shape: a text "CODICE", a text "Descrizione" and a
-- unique index "primaria" on "CODICE", which is all the generic look-up needs.


-- ---------------------------------------------------------------------------
-- Tariff
-- ---------------------------------------------------------------------------

-- Customs tariff: one row per ten-digit code with descriptions, rates, unit, certificates, mentions and validity.
CREATE TABLE "TARIC" (
    -- 8 digits of the combined nomenclature followed by 2 of the TARIC subdivision
    "CODICE"       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- the three description lines proposed for box 31
    "Descrizione"  VARCHAR(43) COLLATE NOCASE,
    "DESCRIZIONE2" VARCHAR(43) COLLATE NOCASE,
    "DESCRIZIONE3" VARCHAR(43) COLLATE NOCASE,
    -- coded mention bound to the code, import and export flow
    "SMENZIONIIM"  VARCHAR(10) COLLATE NOCASE,
    "SMENZIONIEX"  VARCHAR(10) COLLATE NOCASE,
    -- supplementary unit code of UNISUPPL, two blanks when none
    "UNISUPPL"     VARCHAR(2) COLLATE NOCASE,
    -- percent, 8888 and 9999 are marker values
    "IVA"          REAL,
    "DAZIO"        REAL,
    -- the rates as displayed text, never written by the application
    -- (width chosen here: the duty text may run over two screen lines)
    "IVAX"         VARCHAR(50) COLLATE NOCASE,
    "DAZIOX"       VARCHAR(255) COLLATE NOCASE,
    -- two pairs of alternative certificate codes of CERTIFICATI
    "DOCUM1S"      VARCHAR(5) COLLATE NOCASE,
    "DOCUM1N"      VARCHAR(5) COLLATE NOCASE,
    "DOCUM2S"      VARCHAR(5) COLLATE NOCASE,
    "DOCUM2N"      VARCHAR(5) COLLATE NOCASE,
    -- first and last day of validity (whole days)
    "Inizio"       DATETIME,
    "Scadenza"     DATETIME,
    -- "T" marks a code in use
    "Usata"        VARCHAR(1) COLLATE NOCASE
);
CREATE UNIQUE INDEX "TARIC_primaria" ON "TARIC" ("CODICE");

-- Description lines of every node of the nomenclature, keyed by code prefix and line number.
CREATE TABLE "TARICDES" (
    -- a code prefix of 2 to 10 digits
    "CODICE"      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    "progr"       INTEGER NOT NULL DEFAULT 0,
    -- one line of text (width chosen here, the table is loaded from outside)
    "Descrizione" VARCHAR(255) COLLATE NOCASE
);
-- One line per prefix and line number.
CREATE UNIQUE INDEX "TARICDES_primaria" ON "TARICDES" ("CODICE", "progr");

-- Supplementary units of the tariff.
CREATE TABLE "UNISUPPL" (
    "CODICE"      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    -- width chosen here
    "Descrizione" VARCHAR(50) COLLATE NOCASE
);
-- Not named by the screens (they query the table), declared so the unit code stays unique.
CREATE UNIQUE INDEX "UNISUPPL_primaria" ON "UNISUPPL" ("CODICE");

-- Certificates and documents an article can carry, with the particulars each one asks for.
CREATE TABLE "CERTIFICATI" (
    "CODICE"         VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    "DescRidotta"    VARCHAR(23) COLLATE NOCASE,
    -- full description, the one the generic look-up shows
    "Descrizione"    VARCHAR(255) COLLATE NOCASE,
    -- per particular: 0 not asked, 1 obligatory, 2 optional
    "NAZIONE"        INTEGER,
    "Anno"           INTEGER,
    "Identificativo" INTEGER,
    "Quantita"       INTEGER,
    "Unimisura"      INTEGER,
    -- 0 or 1, read as numbers (null counts as 0)
    "Deroga"         INTEGER,
    "Postuma"        INTEGER,
    "Trasporto"      INTEGER,
    "Accise"         INTEGER
);
CREATE UNIQUE INDEX "CERTIFICATI_primaria" ON "CERTIFICATI" ("CODICE");

-- Documents a country may require, offered in the country form.
CREATE TABLE "DOCUMENTI" (
    -- width chosen here, as the certificate codes
    "CODICE"      VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    -- not read by the country form, present so the generic look-up can list the table
    "Descrizione" VARCHAR(80) COLLATE NOCASE
);
CREATE UNIQUE INDEX "DOCUMENTI_primaria" ON "DOCUMENTI" ("CODICE");


-- ---------------------------------------------------------------------------
-- Countries, currencies and exchange rates
-- ---------------------------------------------------------------------------

-- Countries with their ISO code and the currency code under which their rates are kept.
CREATE TABLE "NAZIONI" (
    -- three digits, or the letter code "CCR"
    "CODICE"      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- the width of the country form's field and of the country boxes of the declaration
    "Descrizione" VARCHAR(17) COLLATE NOCASE NOT NULL DEFAULT '',
    "CodiceISO"   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    -- CAMBIDOGANALI currency code, blank means the ISO code
    "ValutaCod"   VARCHAR(3) COLLATE NOCASE,
    "StatoSigla"  VARCHAR(5) COLLATE NOCASE,
    "MonetaSigla" VARCHAR(3) COLLATE NOCASE,
    -- a code of DOCUMENTI, one blank for none
    "Documento"   VARCHAR(5) COLLATE NOCASE
);
CREATE UNIQUE INDEX "NAZIONI_primaria" ON "NAZIONI" ("CODICE");
-- Not unique: a country saved without ISO code stores it blank.
CREATE INDEX "NAZIONI_CodiceISO" ON "NAZIONI" ("CodiceISO");
-- Description search by prefix, names may repeat.
CREATE INDEX "NAZIONI_secondaria" ON "NAZIONI" ("Descrizione");

-- Customs exchange rates by currency and first day of validity, plus one list row per currency dated 01/01/1990.
CREATE TABLE "CAMBIDOGANALI" (
    "CmbCodice"  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    "CmbData"    DATETIME NOT NULL DEFAULT 0,
    -- the rate on a rate row, the list position on the list row
    "CmbCambio"  REAL,
    -- list row only: the NAZIONI code that describes the currency
    "CmbNazione" VARCHAR(3) COLLATE NOCASE
);
-- One row per currency and date, every writer seeks the pair before adding.
CREATE UNIQUE INDEX "CAMBIDOGANALI_primaria" ON "CAMBIDOGANALI" ("CmbCodice", "CmbData");


-- ---------------------------------------------------------------------------
-- Delivery terms and tax codes
-- ---------------------------------------------------------------------------

-- Delivery terms of box 20: allowed place states and, per state, freight parts and value patterns.
CREATE TABLE "RESE" (
    "CODICE"      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE,
    -- per state 1 to 3: freight letters among N, C, E, and four 8-character patterns
    "NOLI1"       VARCHAR(3) COLLATE NOCASE,
    "RIQ121"      VARCHAR(8) COLLATE NOCASE,
    "RIQ461"      VARCHAR(8) COLLATE NOCASE,
    "DAZIO1"      VARCHAR(8) COLLATE NOCASE,
    "IVA1"        VARCHAR(8) COLLATE NOCASE,
    "NOLI2"       VARCHAR(3) COLLATE NOCASE,
    "RIQ122"      VARCHAR(8) COLLATE NOCASE,
    "RIQ462"      VARCHAR(8) COLLATE NOCASE,
    "DAZIO2"      VARCHAR(8) COLLATE NOCASE,
    "IVA2"        VARCHAR(8) COLLATE NOCASE,
    "NOLI3"       VARCHAR(3) COLLATE NOCASE,
    "RIQ123"      VARCHAR(8) COLLATE NOCASE,
    "RIQ463"      VARCHAR(8) COLLATE NOCASE,
    "DAZIO3"      VARCHAR(8) COLLATE NOCASE,
    "IVA3"        VARCHAR(8) COLLATE NOCASE,
    -- the digits of the states in which the term may be used
    "STATO"       VARCHAR(3) COLLATE NOCASE
);
CREATE UNIQUE INDEX "RESE_primaria" ON "RESE" ("CODICE");

-- Tax codes of box 47: customs code, kind, sign and the bases each tax contributes to.
CREATE TABLE "TRIBUTI" (
    "CODICE"      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE,
    -- customs code under which the tax is declared, blank means the code itself
    "Tributo"     VARCHAR(3) COLLATE NOCASE,
    -- " ", "D" duty, "I" VAT, "1" to "4" interest kinds, "S" levy on the statistical value
    "tipo"        VARCHAR(1) COLLATE NOCASE,
    -- "S" or "N": contributes to the VAT base and to the four interest bases
    "MkBase0"     VARCHAR(1) COLLATE NOCASE,
    "MkBase1"     VARCHAR(1) COLLATE NOCASE,
    "MkBase2"     VARCHAR(1) COLLATE NOCASE,
    "MkBase3"     VARCHAR(1) COLLATE NOCASE,
    "MkBase4"     VARCHAR(1) COLLATE NOCASE,
    -- "+" or "-"
    "Segno"       VARCHAR(1) COLLATE NOCASE
);
CREATE UNIQUE INDEX "TRIBUTI_primaria" ON "TRIBUTI" ("CODICE");


-- ---------------------------------------------------------------------------
-- Places, offices and ports
-- ---------------------------------------------------------------------------

-- Ports and airports, with the country that filters the port search.
CREATE TABLE "AEROPORTI" (
    "CODICE"      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(30) COLLATE NOCASE,
    -- a NAZIONI code, never written by the ports form
    "NazIstat"    VARCHAR(3) COLLATE NOCASE
);
CREATE UNIQUE INDEX "AEROPORTI_primaria" ON "AEROPORTI" ("CODICE");

-- Share of the freight counted as extra-EU for each unordered pair of ports (smaller code first).
CREATE TABLE "Percentuali" (
    -- port codes as in AEROPORTI
    "Codice1"  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    "Codice2"  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- per cent, read back as a single-precision number
    "Percento" REAL
);
-- One row per pair, found and changed or added by a seek on both codes.
CREATE UNIQUE INDEX "Percentuali_primaria" ON "Percentuali" ("Codice1", "Codice2");

-- Italian places, one row per place name and postcode.
CREATE TABLE "LOCALITA" (
    "LocLocalita"  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    "LocCAP"       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    -- a PROVINCIE code
    "LocProvincia" VARCHAR(2) COLLATE NOCASE,
    "LocPrefisso"  VARCHAR(5) COLLATE NOCASE,
    -- three-letter region code, empty when none
    "LocRegione"   VARCHAR(3) COLLATE NOCASE
);
CREATE UNIQUE INDEX "LOCALITA_primaria" ON "LOCALITA" ("LocLocalita", "LocCAP");

-- Italian provinces by their two-letter abbreviation.
CREATE TABLE "PROVINCIE" (
    "CODICE"      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(20) COLLATE NOCASE
);
CREATE UNIQUE INDEX "PROVINCIE_primaria" ON "PROVINCIE" ("CODICE");

-- Italian customs offices.
CREATE TABLE "DOGANE" (
    "CODICE"      VARCHAR(6) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX "DOGANE_primaria" ON "DOGANE" ("CODICE");

-- Customs offices of the European Community with their box-51 code.
CREATE TABLE "UFFICICEE" (
    "CODICE"      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(50) COLLATE NOCASE,
    "RIQ51"       VARCHAR(12) COLLATE NOCASE
);
CREATE UNIQUE INDEX "UFFICICEE_primaria" ON "UFFICICEE" ("CODICE");

-- Offices of exit (box 29) with their transit offices, office of destination and accepted transport modes.
CREATE TABLE "UFFICIUSCITA" (
    "CODICE"         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- the name printed in box 29
    "Descrizione"    VARCHAR(17) COLLATE NOCASE,
    "DESCRIZIONEEDI" VARCHAR(30) COLLATE NOCASE,
    -- customs code of the office: ISO country and six digits
    "NAZIONE"        VARCHAR(3) COLLATE NOCASE,
    "CODDOGANA"      VARCHAR(6) COLLATE NOCASE,
    -- up to three offices of transit (box 51) with their customs codes
    "PASSAGGIO1"     VARCHAR(12) COLLATE NOCASE,
    "PASSAGGIO2"     VARCHAR(12) COLLATE NOCASE,
    "PASSAGGIO3"     VARCHAR(12) COLLATE NOCASE,
    "NAZIONE1"       VARCHAR(3) COLLATE NOCASE,
    "CODDOGANA1"     VARCHAR(6) COLLATE NOCASE,
    "NAZIONE2"       VARCHAR(3) COLLATE NOCASE,
    "CODDOGANA2"     VARCHAR(6) COLLATE NOCASE,
    "NAZIONE3"       VARCHAR(3) COLLATE NOCASE,
    "CODDOGANA3"     VARCHAR(6) COLLATE NOCASE,
    -- office of destination (box 53)
    "DESTINAZIONE"   VARCHAR(23) COLLATE NOCASE,
    -- up to eight TIPIMEZZO digits and a closing blank
    "MEZZI"          VARCHAR(9) COLLATE NOCASE
);
CREATE UNIQUE INDEX "UFFICIUSCITA_primaria" ON "UFFICIUSCITA" ("CODICE");


-- ---------------------------------------------------------------------------
-- EDI authorisations and printer models
-- ---------------------------------------------------------------------------

-- Customs EDI authorisations of every company, with the box-7 reference counters and EDI file progressives.
CREATE TABLE "TabellaAutorizzEDI" (
    -- the company code of the settings (width chosen here)
    "Ditta"       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    "CODICE"      VARCHAR(6) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(40) COLLATE NOCASE,
    -- VAT number or fiscal code of the holder
    "PiCf"        VARCHAR(16) COLLATE NOCASE,
    "ProgrSede"   INTEGER,
    "UtenteFTP"   VARCHAR(19) COLLATE NOCASE,
    -- 0 = none
    "Scadenza"    DATETIME,
    -- "N": separate import and export counters, anything else: one counter
    "unico"       VARCHAR(1) COLLATE NOCASE,
    "UltimoEx"    INTEGER,
    "UltimoIm"    INTEGER,
    -- per EDI file kind T, R, I: date of the last file, last and lowest progressive
    "DskDataT"    DATETIME,
    "DskPrgT"     VARCHAR(2) COLLATE NOCASE,
    "DskMinT"     VARCHAR(2) COLLATE NOCASE,
    "DskDataR"    DATETIME,
    "DskPrgR"     VARCHAR(2) COLLATE NOCASE,
    "DskMinR"     VARCHAR(2) COLLATE NOCASE,
    "DskDataI"    DATETIME,
    "DskPrgI"     VARCHAR(2) COLLATE NOCASE,
    "DskMinI"     VARCHAR(2) COLLATE NOCASE
);
CREATE UNIQUE INDEX "TabellaAutorizzEDI_primaria" ON "TabellaAutorizzEDI" ("Ditta", "CODICE");

-- Printer model of each printer device name.
CREATE TABLE "MODELLICODA" (
    -- the device name of the printer (column name and width chosen here)
    "Stampante" VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT '',
    "Modello"   VARCHAR(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX "MODELLICODA_primaria" ON "MODELLICODA" ("Stampante");

-- Control sequences of each printer model: up to 12 groups of three decimal digits per column.
CREATE TABLE "MODELLIESC" (
    "Modello"    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    "EscReset"   VARCHAR(36) COLLATE NOCASE,
    "Esc10cpi"   VARCHAR(36) COLLATE NOCASE,
    "Esc12cpi"   VARCHAR(36) COLLATE NOCASE,
    "Esc15cpi"   VARCHAR(36) COLLATE NOCASE,
    "Esc17cpi"   VARCHAR(36) COLLATE NOCASE,
    "Esc20cpi"   VARCHAR(36) COLLATE NOCASE,
    "EscBoldS"   VARCHAR(36) COLLATE NOCASE,
    "EscBoldN"   VARCHAR(36) COLLATE NOCASE,
    "EscDraft"   VARCHAR(36) COLLATE NOCASE,
    "EscQuality" VARCHAR(36) COLLATE NOCASE,
    "EscUnderS"  VARCHAR(36) COLLATE NOCASE,
    "EscUnderN"  VARCHAR(36) COLLATE NOCASE,
    "EscComprS"  VARCHAR(36) COLLATE NOCASE,
    "EscComprN"  VARCHAR(36) COLLATE NOCASE
);
CREATE UNIQUE INDEX "MODELLIESC_primaria" ON "MODELLIESC" ("Modello");


-- ---------------------------------------------------------------------------
-- Coded tables reached through the generic look-up
-- Code widths follow the declaration fields checked against each table.
-- "secondaria" serves the look-up by description prefix.
-- ---------------------------------------------------------------------------

-- Kinds of declaration (box 1, first part), with the flow they belong to.
CREATE TABLE "DICHIARAZIONI" (
    "CODICE"      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    -- "T" both flows, otherwise the flow letter "I" or "E"
    "tipo"        VARCHAR(1) COLLATE NOCASE
);
CREATE UNIQUE INDEX "DICHIARAZIONI_primaria" ON "DICHIARAZIONI" ("CODICE");
CREATE INDEX "DICHIARAZIONI_secondaria" ON "DICHIARAZIONI" ("Descrizione");

-- Form codes (box 1, second part).
CREATE TABLE "FORMULARI" (
    "CODICE"      VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "FORMULARI_primaria" ON "FORMULARI" ("CODICE");
CREATE INDEX "FORMULARI_secondaria" ON "FORMULARI" ("Descrizione");

-- Transit types (box 1, third part).
CREATE TABLE "TIPITRANSITO" (
    "CODICE"      VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "TIPITRANSITO_primaria" ON "TIPITRANSITO" ("CODICE");
CREATE INDEX "TIPITRANSITO_secondaria" ON "TIPITRANSITO" ("Descrizione");

-- Exemptions.
CREATE TABLE "ESONERI" (
    -- width chosen here: no declaration field is checked against this table
    "CODICE"      VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "ESONERI_primaria" ON "ESONERI" ("CODICE");
CREATE INDEX "ESONERI_secondaria" ON "ESONERI" ("Descrizione");

-- Transport modes (boxes 25 and 26), with the vehicle type shown beside box 18.
CREATE TABLE "TIPIMEZZO" (
    "CODICE"      VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    "tipo"        VARCHAR(7) COLLATE NOCASE
);
CREATE UNIQUE INDEX "TIPIMEZZO_primaria" ON "TIPIMEZZO" ("CODICE");
CREATE INDEX "TIPIMEZZO_secondaria" ON "TIPIMEZZO" ("Descrizione");

-- Operation types of box 49 (the header keeps the first ten codes).
CREATE TABLE "TIPIOPERAZIONI" (
    "CODICE"      VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "TIPIOPERAZIONI_primaria" ON "TIPIOPERAZIONI" ("CODICE");
CREATE INDEX "TIPIOPERAZIONI_secondaria" ON "TIPIOPERAZIONI" ("Descrizione");

-- Payment modes of the box-47 tax lines.
CREATE TABLE "TIPIPAGAMENTO" (
    "CODICE"      VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "TIPIPAGAMENTO_primaria" ON "TIPIPAGAMENTO" ("CODICE");
CREATE INDEX "TIPIPAGAMENTO_secondaria" ON "TIPIPAGAMENTO" ("Descrizione");

-- Tariff preferences (box 36), with the wording copied into box 2.
CREATE TABLE "PREFERENZE" (
    "CODICE"      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    -- split into box-2 lines of 35 characters
    "Dicitura"    VARCHAR(255) COLLATE NOCASE
);
CREATE UNIQUE INDEX "PREFERENZE_primaria" ON "PREFERENZE" ("CODICE");
CREATE INDEX "PREFERENZE_secondaria" ON "PREFERENZE" ("Descrizione");

-- Customs procedures (box 37, requested and previous, two digits each).
CREATE TABLE "REGIMI" (
    "CODICE"      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "REGIMI_primaria" ON "REGIMI" ("CODICE");
CREATE INDEX "REGIMI_secondaria" ON "REGIMI" ("Descrizione");

-- Nature of the transaction (box 24).
CREATE TABLE "TRANSAZIONI" (
    "CODICE"      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "TRANSAZIONI_primaria" ON "TRANSAZIONI" ("CODICE");
CREATE INDEX "TRANSAZIONI_secondaria" ON "TRANSAZIONI" ("Descrizione");

-- Container owner codes (the first four characters of a container number).
CREATE TABLE "SIGLECNT" (
    "CODICE"      VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    "Descrizione" VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX "SIGLECNT_primaria" ON "SIGLECNT" ("CODICE");
CREATE INDEX "SIGLECNT_secondaria" ON "SIGLECNT" ("Descrizione");

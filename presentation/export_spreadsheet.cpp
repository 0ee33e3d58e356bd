/*
 * Renders export rows as an Excel XML spreadsheet and as an OpenDocument spreadsheet packed into
 * an in-memory ZIP archive through libzip. Both formats take their headers from export_headers,
 * write a header row, then write one row per record through export_cells, escaping every cell with
 * append_markup_text. For ODS, content.xml and the manifest are built as strings first and then
 * added to an archive that writes into a memory buffer. After zip_close the buffer's bytes are
 * read back and handed to write_file_atomic. Every libzip failure becomes an OrvantaError naming
 * the step that failed.
 */
#include "presentation/export_spreadsheet.hpp"

#include <zip.h>

#include <ctime>
#include <memory>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/translate.hpp"
#include "presentation/export_markup.hpp"

namespace orvanta {

namespace {

constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Writes each cell as a String-typed Data element, so numbers and dates stay exactly as the shown
// text; every row ends with a line feed.
template <typename Cells>
void append_xss_row(std::string& out, const Cells& cells) {
    out += "<Row>";
    for (const auto& cell : cells) {
        out += "<Cell><Data ss:Type=\"String\">";
        append_markup_text(out, cell);
        out += "</Data></Cell>";
    }
    out += "</Row>\n";
}

// The same as append_xss_row in OpenDocument markup, but without a line feed between rows.
template <typename Cells>
void append_ods_row(std::string& out, const Cells& cells) {
    out += "<table:table-row>";
    for (const auto& cell : cells) {
        out += "<table:table-cell office:value-type=\"string\"><text:p>";
        append_markup_text(out, cell);
        out += "</text:p></table:table-cell>";
    }
    out += "</table:table-row>";
}

// ---- ZIP archive in memory -------------------------------------------------------------------

[[noreturn]] void raise_zip_error(std::string_view what, const char* detail) {
    // TRANSLATORS: {} are the step that failed (reading, memory, archive, closing) or the archive member and the library's message
    throw OrvantaError(trf("Cannot create the ODS file ({}): {}", tr(std::string(what).c_str()),
                           detail ? std::string(detail) : std::string(tr("unknown error"))));
}

// Deleter for a zip source that is still owned here and not yet handed to the archive.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
// Deleter that abandons an open archive without writing it; it runs when a step throws before
// zip_close.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// Adds a member that keeps its bytes uncompressed. The archive borrows `data` until it is closed.
void add_stored_member(zip_t* archive, const char* name, std::string_view data, std::time_t now) {
    // The final 0 tells libzip not to free data, so the caller must keep the string alive until
    // zip_close has run.
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    if (!source) raise_zip_error(name, zip_strerror(archive));
    const zip_int64_t index = zip_file_add(archive, name, source, 0);
    // When zip_file_add fails, the archive has not taken the source, so it is freed here before
    // throwing; after success the archive owns it.
    if (index < 0) {
        zip_source_free(source);
        raise_zip_error(name, zip_strerror(archive));
    }
    const auto member = static_cast<zip_uint64_t>(index);
    // ZIP_CM_STORE keeps the member uncompressed, as OpenDocument requires for the mimetype
    // member.
    if (zip_set_file_compression(archive, member, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_mtime(archive, member, now, 0) != 0)
        raise_zip_error(name, zip_strerror(archive));
}

// Opens the source, reserves space when stat reports a size, and reads in 64 KiB chunks until
// zip_source_read returns 0.
std::string read_whole_source(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_open(source) != 0) raise_zip_error(N_("reading"), zip_error_strerror(zip_source_error(source)));
    std::string bytes;
    if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) bytes.reserve(stat.size);
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_source_read(source, buffer, sizeof(buffer));
        if (got < 0) {
            // The message is copied while the source is still open, before zip_source_close runs.
            const std::string detail = zip_error_strerror(zip_source_error(source));
            zip_source_close(source);
            raise_zip_error(N_("reading"), detail.c_str());
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    zip_source_close(source);
    return bytes;
}

}  // namespace

// With no rows the output still holds the header row of seventeen headings, followed by no data
// rows.
std::string table_to_xss(const std::vector<ExportRow>& rows) {
    const auto headers = export_headers(rows);
    std::string out(XML_DECLARATION);
    out +=
        "\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<Worksheet ss:Name=\"Orvanta\"><Table>\n";
    append_xss_row(out, headers);
    for (const auto& row : rows) append_xss_row(out, export_cells(row, headers));
    out += "</Table></Worksheet></Workbook>\n";
    return out;
}

void write_xss_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_xss(rows));
}

// No line feeds are written, so the declaration and the whole document form one line.
std::string ods_content_xml(const std::vector<ExportRow>& rows) {
    const auto headers = export_headers(rows);
    std::string out(XML_DECLARATION);
    out +=
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Orvanta\">";
    append_ods_row(out, headers);
    for (const auto& row : rows) append_ods_row(out, export_cells(row, headers));
    out += "</table:table></office:spreadsheet></office:body></office:document-content>";
    return out;
}

// Declares the root as a spreadsheet and lists content.xml as XML; no other member is listed.
std::string ods_manifest_xml() {
    std::string out(XML_DECLARATION);
    out +=
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    return out;
}

std::string table_to_ods(const std::vector<ExportRow>& rows) {
    const std::string content = ods_content_xml(rows);
    const std::string manifest = ods_manifest_xml();
    // One time stamp is shared by all three members.
    const std::time_t now = std::time(nullptr);

    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that the archive writes into; it is owned here until the archive is
    // opened on it.
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        raise_zip_error(N_("memory"), detail.c_str());
    }
    // ZIP_TRUNCATE starts an empty archive on the buffer.
    ArchivePtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        raise_zip_error(N_("archive"), detail.c_str());
    }
    zip_error_fini(&error);
    // The archive takes over one reference of the buffer; keep ours to read the result.
    zip_source_keep(buffer.get());

    // Order matters: OpenDocument requires mimetype as the first member of the archive.
    add_stored_member(archive.get(), "mimetype", ODS_MIMETYPE, now);
    add_stored_member(archive.get(), "content.xml", content, now);
    add_stored_member(archive.get(), "META-INF/manifest.xml", manifest, now);
    // zip_close writes the archive into the buffer. If it fails, the archive is still open and
    // ArchivePtr discards it while the exception unwinds.
    if (zip_close(archive.get()) != 0) raise_zip_error(N_("closing"), zip_strerror(archive.get()));
    archive.release();  // closed and freed by zip_close
    // Reads the finished archive from the kept buffer; if reading throws, SourcePtr still frees
    // the buffer.
    return read_whole_source(buffer.get());
}

void write_ods_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_ods(rows));
}

}  // namespace orvanta

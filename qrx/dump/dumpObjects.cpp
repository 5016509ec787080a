#include "qrx/dump/dumpObjects.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/host/xmlElement.h"
#include "platform/os/paths.h"
#include "platform/vek/io/file.h"
#include "qrx/dump/debugText.h"
#include "qrx/dump/detail/document.h"
#include "qrx/dump/summaries.h"

QRxDumpQRxENTITYObj& QRxDumpQRxENTITYObj::operator=(const QRxDumpQRxENTITYObj& other) {
    m_entity = other.m_entity;
    return *this;
}

void QRxDumpQRxENTITYObj::Dump_Name(std::vector<std::wstring>& names) {
    names.push_back(QRxDump::DumpENTITY(m_entity));
}

void QRxDumpQRxENTITYObj::Dump_Children(ChildrenType type, std::wstring&, std::vector<IDumpObj*>& children) {
    if (type != eOwnedChildren) return;
    const std::optional<WbxXmlElement> document = qrx::dump::entity_document(m_entity);
    if (!document) return;
    const std::wstring path = qrx::dump::saved(*document);
    for (const WbxXmlElement& item : document->children()) {
        if (item.attribute_exists(L"Folder")) {
            auto* folder = new ObeTempDumpObj(item.attribute_value(L"Name"));
            for (const WbxXmlElement& child : item.children()) folder->AddChild(GetDumpEntOf(child));
            children.push_back(folder);
        } else if (IDumpObj* child = GetDumpEntOf(item)) {
            children.push_back(child);
        }
    }
    std::remove(os::native_path(qrx::dump::kDocumentPath).c_str());
}

IDumpObj* QRxDumpQRxENTITYObj::GetDumpEntOf(const WbxXmlElement& item) const {
    if (!item.attribute_exists(L"Type")) return nullptr;
    // As a stream reads a pointer: hexadecimal digits, with or without "0x".
    std::wistringstream text(item.attribute_value(L"Addr"));
    void* address = nullptr;
    if (!(text >> address)) return nullptr;
    const std::wstring kind = item.attribute_value(L"Type");
    if (kind == L"ATTRIB") return new QRxDumpQRxATTRIBObj(xqrx::MakeCurrency(static_cast<ATTRIB*>(address)));
    static const wchar_t* const kEntities[] = {L"COEDGE", L"EDGE", L"FACE", L"BODY", L"LOOP", L"VERTEX"};
    for (const wchar_t* entity : kEntities) {
        if (kind == entity && address)
            return new QRxDumpQRxENTITYObj(xqrx::MakeCurrency(static_cast<ENTITY*>(address)));
    }
    return nullptr;
}

QRxDumpQRxATTRIBObj& QRxDumpQRxATTRIBObj::operator=(const QRxDumpQRxATTRIBObj& other) {
    m_attrib = other.m_attrib;
    return *this;
}

void QRxDumpQRxATTRIBObj::Dump_Name(std::vector<std::wstring>& names) {
    names.push_back(QRxDump::DumpATTRIB(m_attrib));
}

void QRxDumpQRxATTRIBObj::Dump_Attributes(ObeDumpAttrs& attributes) {
    if (std::FILE* file = vek_fopen(qrx::dump::kDocumentPath, "w+")) {
        qrx::dump_ent(m_attrib, file);
        vek_fclose(file);
    }
    static const wchar_t* const kLeftOut[] = {L"Rollback pointer", L"Attribute list", L"Owning entity",
                                              L"Previous attrib", L"Next attribute"};
    std::wifstream print(os::native_path(qrx::dump::kDocumentPath));
    std::wstring content;
    for (std::wstring line; std::getline(print, line);) {
        const bool leftOut = std::ranges::any_of(
            kLeftOut, [&](const wchar_t* words) { return line.find(words) != line.npos; });
        if (!leftOut) content += line + L"\n";
    }
    attributes.AddAttr(L"Content", content);
}

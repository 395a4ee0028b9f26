// pugixml, loaded by the first answer read or envelope written. Nothing before
// the sign-in screen's first frame does; loaded with the application library
// it cost that frame about 160 kB resident. pugixml is a C++ library: these
// are the members the application calls, each calling the library's own
// function of the same (mangled) name, looked up on its first call. The walker
// base class's first virtual function is defined here too, so its virtual
// table and type information come from this library, not from pugixml's.
#include <pugixml.hpp>

#include <atomic>

#include "app/lazy_library.h"

#define PUGIXML_LIBRARY "libpugixml.so.1"

CARRIMO_LAZY_LIBRARY(pugixmlLibrary, PUGIXML_LIBRARY)

namespace {

// Looks `mangled` up once. The readers also run in worker threads: two first
// calls at once both find the same function.
template <class F>
[[gnu::noinline, gnu::cold]] F resolve(std::atomic<F>& slot, const char* mangled) {
    F found = reinterpret_cast<F>(carrimo::lazy::symbol(pugixmlLibrary(), PUGIXML_LIBRARY, mangled));
    slot.store(found, std::memory_order_release);
    return found;
}

}  // namespace

// `real`: the library's function `mangled`, of type `type`. Some of these run
// once per node of an answer: after the first call, one load and a jump.
#define PUGIXML_REAL(type, mangled)                   \
    using Real = type;                                \
    static std::atomic<Real> slot{nullptr};           \
    Real real = slot.load(std::memory_order_acquire); \
    if (__builtin_expect(real == nullptr, 0)) real = resolve(slot, mangled)

namespace pugi {

allocation_function get_memory_allocation_function() {
    PUGIXML_REAL(allocation_function (*)(), "_ZN4pugi30get_memory_allocation_functionEv");
    return real();
}

deallocation_function get_memory_deallocation_function() {
    PUGIXML_REAL(deallocation_function (*)(), "_ZN4pugi32get_memory_deallocation_functionEv");
    return real();
}

bool xml_attribute::set_value(const char_t* rhs) {
    PUGIXML_REAL(bool (*)(xml_attribute*, const char_t*), "_ZN4pugi13xml_attribute9set_valueEPKc");
    return real(this, rhs);
}

xml_node::xml_node() {
    PUGIXML_REAL(void (*)(xml_node*), "_ZN4pugi8xml_nodeC1Ev");
    real(this);
}

xml_node::operator xml_node::unspecified_bool_type() const {
    PUGIXML_REAL(unspecified_bool_type (*)(const xml_node*), "_ZNK4pugi8xml_nodecvPFvPPPS0_EEv");
    return real(this);
}

bool xml_node::operator!() const {
    PUGIXML_REAL(bool (*)(const xml_node*), "_ZNK4pugi8xml_nodentEv");
    return real(this);
}

bool xml_node::operator!=(const xml_node& r) const {
    PUGIXML_REAL(bool (*)(const xml_node*, const xml_node&), "_ZNK4pugi8xml_nodeneERKS0_");
    return real(this, r);
}

xml_node_type xml_node::type() const {
    PUGIXML_REAL(xml_node_type (*)(const xml_node*), "_ZNK4pugi8xml_node4typeEv");
    return real(this);
}

const char_t* xml_node::name() const {
    PUGIXML_REAL(const char_t* (*)(const xml_node*), "_ZNK4pugi8xml_node4nameEv");
    return real(this);
}

const char_t* xml_node::value() const {
    PUGIXML_REAL(const char_t* (*)(const xml_node*), "_ZNK4pugi8xml_node5valueEv");
    return real(this);
}

xml_node xml_node::parent() const {
    PUGIXML_REAL(xml_node (*)(const xml_node*), "_ZNK4pugi8xml_node6parentEv");
    return real(this);
}

xml_node xml_node::first_child() const {
    PUGIXML_REAL(xml_node (*)(const xml_node*), "_ZNK4pugi8xml_node11first_childEv");
    return real(this);
}

xml_node xml_node::next_sibling() const {
    PUGIXML_REAL(xml_node (*)(const xml_node*), "_ZNK4pugi8xml_node12next_siblingEv");
    return real(this);
}

bool xml_node::set_value(const char_t* rhs) {
    PUGIXML_REAL(bool (*)(xml_node*, const char_t*), "_ZN4pugi8xml_node9set_valueEPKc");
    return real(this, rhs);
}

xml_attribute xml_node::append_attribute(const char_t* name) {
    PUGIXML_REAL(xml_attribute (*)(xml_node*, const char_t*), "_ZN4pugi8xml_node16append_attributeEPKc");
    return real(this, name);
}

xml_node xml_node::append_child(xml_node_type type) {
    PUGIXML_REAL(xml_node (*)(xml_node*, xml_node_type), "_ZN4pugi8xml_node12append_childENS_13xml_node_typeE");
    return real(this, type);
}

xml_node xml_node::append_child(const char_t* name) {
    PUGIXML_REAL(xml_node (*)(xml_node*, const char_t*), "_ZN4pugi8xml_node12append_childEPKc");
    return real(this, name);
}

bool xml_node::traverse(xml_tree_walker& walker) {
    PUGIXML_REAL(bool (*)(xml_node*, xml_tree_walker&), "_ZN4pugi8xml_node8traverseERNS_15xml_tree_walkerE");
    return real(this, walker);
}

void xml_node::print(std::basic_ostream<char, std::char_traits<char> >& os, const char_t* indent, unsigned int flags,
                     xml_encoding encoding, unsigned int depth) const {
    PUGIXML_REAL(void (*)(const xml_node*, std::basic_ostream<char, std::char_traits<char> >&, const char_t*,
                          unsigned int, xml_encoding, unsigned int),
                 "_ZNK4pugi8xml_node5printERSoPKcjNS_12xml_encodingEj");
    real(this, os, indent, flags, encoding, depth);
}

xml_tree_walker::xml_tree_walker() {
    PUGIXML_REAL(void (*)(xml_tree_walker*), "_ZN4pugi15xml_tree_walkerC2Ev");
    real(this);
}

xml_tree_walker::~xml_tree_walker() {
    PUGIXML_REAL(void (*)(xml_tree_walker*), "_ZN4pugi15xml_tree_walkerD2Ev");
    real(this);
}

bool xml_tree_walker::begin(xml_node& node) {
    PUGIXML_REAL(bool (*)(xml_tree_walker*, xml_node&), "_ZN4pugi15xml_tree_walker5beginERNS_8xml_nodeE");
    return real(this, node);
}

bool xml_tree_walker::end(xml_node& node) {
    PUGIXML_REAL(bool (*)(xml_tree_walker*, xml_node&), "_ZN4pugi15xml_tree_walker3endERNS_8xml_nodeE");
    return real(this, node);
}

xml_parse_result::operator bool() const {
    PUGIXML_REAL(bool (*)(const xml_parse_result*), "_ZNK4pugi16xml_parse_resultcvbEv");
    return real(this);
}

xml_document::xml_document() {
    PUGIXML_REAL(void (*)(xml_document*), "_ZN4pugi12xml_documentC1Ev");
    real(this);
}

xml_document::~xml_document() {
    PUGIXML_REAL(void (*)(xml_document*), "_ZN4pugi12xml_documentD1Ev");
    real(this);
}

xml_node xml_document::document_element() const {
    PUGIXML_REAL(xml_node (*)(const xml_document*), "_ZNK4pugi12xml_document16document_elementEv");
    return real(this);
}

xml_parse_result xml_document::load_buffer(const void* contents, size_t size, unsigned int options,
                                           xml_encoding encoding) {
    PUGIXML_REAL(xml_parse_result (*)(xml_document*, const void*, size_t, unsigned int, xml_encoding),
                 "_ZN4pugi12xml_document11load_bufferEPKvmjNS_12xml_encodingE");
    return real(this, contents, size, options, encoding);
}

xml_parse_result xml_document::load_buffer_inplace_own(void* contents, size_t size, unsigned int options,
                                                       xml_encoding encoding) {
    PUGIXML_REAL(xml_parse_result (*)(xml_document*, void*, size_t, unsigned int, xml_encoding),
                 "_ZN4pugi12xml_document23load_buffer_inplace_ownEPvmjNS_12xml_encodingE");
    return real(this, contents, size, options, encoding);
}

}  // namespace pugi

/*
 * Keeps head, tail and count consistent through Append and Remove. Clear and the destructor both
 * drain the list through Remove, so owned elements are released the same way on every path.
 */
#include "core/app/MyList.h"

#include <cstdlib>

namespace tarsel::app {

CMyList::~CMyList() { Clear(); }

void CMyList::Destroy(bool freeSelf) {
    Clear();
    // Clear runs first, so the nodes are freed before the object itself.
    if (freeSelf) delete this;
}

void CMyList::SetElementDeleter(DeleteFn fn) { m_delete = fn; }

int CMyList::Append(void* element) {
    auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    if (!node) return 0;
    node->element = element;
    node->next = nullptr;
    node->prev = m_tail;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return 1;
}

void CMyList::Remove(Node* node) {
    if (!node) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    // A null element is skipped even in owning mode. The release callback runs before the deleter.
    if (m_mode == kModeOwns && node->element) {
        if (m_release) m_release(node->element);
        if (m_delete)
            m_delete(node->element);
        else
            std::free(node->element);
    }
    std::free(node);
    --m_count;
}

void CMyList::Clear() {
    while (m_head) Remove(m_head);
}

}  // namespace tarsel::app

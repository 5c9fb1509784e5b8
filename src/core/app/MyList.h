#pragma once
// CMyList: the program's doubly linked list of untyped element pointers (profile list, macro
// lists, tree items). In mode 16 the list owns its elements: removing a node calls the release
// callback (when set) with the element and then frees the element with the element deleter
// (std::free unless SetElementDeleter chose another). In mode 17 (the mode after construction)
// the elements belong to someone else and are never touched.
// Nodes come from the C heap, one per element; users walk the list from Head().

namespace tarsel::app {

class CMyList {
  public:
    static constexpr int kModeOwns = 16;
    static constexpr int kModeBorrows = 17;

    struct Node {
        void* element;
        Node* next;
        Node* prev;
    };
    using ReleaseFn = void (*)(void* element);
    using DeleteFn = void (*)(void* element);

    CMyList() = default;
    CMyList(const CMyList&) = delete;
    CMyList& operator=(const CMyList&) = delete;
    virtual ~CMyList();

    // Clears the list, then deletes the list object itself when `freeSelf` (it must then have
    // been made with new).
    virtual void Destroy(bool freeSelf);

    // Appends at the tail. Returns 1, or 0 when no node could be allocated (list unchanged).
    int Append(void* element);
    // Unlinks and frees `node` (which must belong to this list); owned elements are released.
    void Remove(Node* node);
    // Removes every node from the head on.
    void Clear();

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    void SetReleaseCallback(ReleaseFn fn) { m_release = fn; }
    void SetElementDeleter(DeleteFn fn);
    int Count() const { return m_count; }
    Node* Head() const { return m_head; }
    Node* Tail() const { return m_tail; }

  private:
    int m_mode = kModeBorrows;
    int m_count = 0;
    ReleaseFn m_release = nullptr;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    DeleteFn m_delete = nullptr;  // null: std::free
};

}  // namespace tarsel::app

object frmApoio: TfrmApoio
  Caption = 'Apoio'
  ClientWidth = 200
  ClientHeight = 120
  FormStyle = fsMDIChild
end
